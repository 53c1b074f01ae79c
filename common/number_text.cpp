// Nearword -- numbers as text.
#include "number_text.h"

namespace {

// Converts 64-bit values to text in the caller's buffer. The plain forms produce digits from the
// lowest up and then reverse them, while the grouped forms fill a fixed buffer from its right end.
// A radix outside the range a function accepts falls back to 10.
constexpr char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";

uint32_t usable_radix(uint32_t radix, uint32_t lowest)
{
    return radix >= lowest && radix <= 36 ? radix : 10;
}

} // namespace

void u64_to_text_radix(uint64_t value, char* text, uint32_t radix, int32_t negative)
{
    radix = usable_radix(radix, 2);
    char* out = text;
    if (negative != 0) {
        *out++ = '-';
        // Negating as unsigned gives the right magnitude even for INT64_MIN, whose signed negation
        // would overflow.
        value = 0 - value;
    }
    char* first_digit = out;
    // The body runs before the test, so 0 still gives one digit.
    do {
        *out++ = DIGITS[value % radix];
        value /= radix;
    } while (value != 0);
    *out = '\0';
    // Digits came least significant first.
    for (char* last = out - 1; first_digit < last; ++first_digit, --last) {
        const char swap = *first_digit;
        *first_digit = *last;
        *last = swap;
    }
}

char* i64_to_text(int64_t value, char* text, uint32_t radix)
{
    u64_to_text_radix(static_cast<uint64_t>(value), text, radix, radix == 10 && value < 0 ? 1 : 0);
    return text;
}

char* u64_to_text(uint64_t value, char* text, uint32_t radix)
{
    u64_to_text_radix(value, text, radix, 0);
    return text;
}

char* u64_to_grouped_text(uint64_t value, char (&number_text)[NUMBER_TEXT_SIZE], uint32_t radix)
{
    // From radix 10 up a value has at most 20 digits, so the plain digits fit
    // in front and each one's final place never lies before its plain place.
    u64_to_text_radix(value, number_text, usable_radix(radix, 10), 0);
    int digit = 0;
    while (number_text[digit] != '\0') {
        ++digit;
    }
    number_text[NUMBER_TEXT_SIZE - 1] = '\0';
    int out = NUMBER_TEXT_SIZE - 2;
    // For 1234 the digits 4, 3 and 2 land at 25 to 23, a comma at 22 and the 1 at 21, where out
    // stays for the return.
    for (int copied = 1; digit > 0; ++copied) {
        number_text[out] = number_text[--digit];
        if (copied % 3 == 0 && digit > 0) {
            number_text[--out] = ',';
        }
        if (digit > 0) {
            --out;
        }
    }
    return number_text + out;
}

char* u64_to_grouped_padded_text(uint64_t value, char (&number_text)[NUMBER_TEXT_SIZE], uint32_t radix)
{
    radix = usable_radix(radix, 2);
    number_text[NUMBER_TEXT_SIZE - 1] = '\0';
    int out = NUMBER_TEXT_SIZE - 2;
    // Twenty digits and six commas fill indexes 25 down to 0, so the text starts at the buffer's
    // first byte.
    for (int digit = 1; digit <= 20; ++digit) {
        number_text[out--] = DIGITS[value % radix];
        value /= radix;
        if (digit % 3 == 0 && digit < 20) {
            number_text[out--] = ',';
        }
    }
    return number_text;
}

size_t line_length_to_lf(const char* text)
{
    size_t length = 0;
    while (text[length] != '\n') {
        ++length;
    }
    return length;
}
