// The number-text family: grouped decimal text in its 27-byte buffer, and the
// plain, signed, padded and line-length members.
#include <gtest/gtest.h>

#include <stdint.h>

#include <functional>
#include <string>

#include "common/number_text.h"

namespace {

// One value, its grouped text and the index in the buffer where that text must start.
struct grouped_case {
    uint64_t value;
    const char* text;
    // The text ends against the terminator at index 26, so the start is 26 minus its length:
    // "1,234,567" has 9 characters and starts at 17.
    int first_index;
};

// 999 and 1000 stand on either side of the first comma. UINT64_MAX has 20 digits and 6 commas,
// which with the terminator fill all 27 bytes, so its text starts at 0.
const grouped_case GROUPED_CASES[] = {
    {0, "0", 25},
    {7, "7", 25},
    {999, "999", 23},
    {1000, "1,000", 21},
    {1234567, "1,234,567", 17},
    {UINT64_MAX, "18,446,744,073,709,551,615", 0},
};

TEST(u64_to_grouped_text, right_aligned_with_commas)
{
    for (const grouped_case& row : GROUPED_CASES) {
        SCOPED_TRACE(row.text);
        // Both members are char data, so no padding separates them and guard is the byte directly
        // after the buffer.
        struct {
            char number_text[NUMBER_TEXT_SIZE];
            char guard;
        } buffer;
        // The fill gives guard a known value and leaves no zero byte behind, so a terminator found
        // later must have been written by the call.
        memset(&buffer, '#', sizeof buffer);
        const char* text = u64_to_grouped_text(row.value, buffer.number_text, 10);
        EXPECT_STREQ(text, row.text);
        EXPECT_EQ(text - buffer.number_text, row.first_index);
        EXPECT_EQ(buffer.number_text[NUMBER_TEXT_SIZE - 1], '\0');
        EXPECT_EQ(buffer.guard, '#') << "wrote past the number text";
    }
}

// Three texts at once, as the totals line needs them: each stays intact.
TEST(u64_to_grouped_text, distinct_buffers_stay_independent)
{
    char first[NUMBER_TEXT_SIZE], second[NUMBER_TEXT_SIZE];
    const char* a = u64_to_grouped_text(1234567, first, 10);
    const char* b = u64_to_grouped_text(42, second, 10);
    // Both texts are compared only after the second call; storage shared between calls would show
    // here as a changed first text.
    EXPECT_STREQ(a, "1,234,567");
    EXPECT_STREQ(b, "42");
}

struct text_case {
    const char* name;
    // Returns the text by value, so it outlives the local buffers of the padded rows and the next
    // use of scratch.
    std::function<std::string()> produce;
    std::string expected;
};

// Shared by the rows that need a caller's buffer. The longest text, UINT64_MAX in radix 2, takes
// 64 digits and a terminator, 65 of the 80 bytes.
char scratch[80];

// The last argument of u64_to_text_radix selects a signed reading: with 1, the bits of -5 give
// "-5". i64_to_text does so in radix 10, while radix 16 shows the raw 64 bits, fifteen f and a b.
const text_case TEXT_CASES[] = {
    {"radix_zero", [] { u64_to_text_radix(0, scratch, 10, 0); return std::string(scratch); }, "0"},
    {"radix_16", [] { u64_to_text_radix(255, scratch, 16, 0); return std::string(scratch); }, "ff"},
    {"radix_36", [] { u64_to_text_radix(36 * 36 - 1, scratch, 36, 0); return std::string(scratch); }, "zz"},
    {"radix_2_widest", [] { u64_to_text_radix(UINT64_MAX, scratch, 2, 0); return std::string(scratch); },
     std::string(64, '1')},
    {"radix_negative_flag",
     [] { u64_to_text_radix(static_cast<uint64_t>(-5), scratch, 10, 1); return std::string(scratch); }, "-5"},
    {"radix_negative_lowest",
     [] { u64_to_text_radix(static_cast<uint64_t>(INT64_MIN), scratch, 10, 1); return std::string(scratch); },
     "-9223372036854775808"},
    {"signed_decimal", [] { return std::string(i64_to_text(-5, scratch, 10)); }, "-5"},
    {"signed_in_radix_16_is_raw_bits", [] { return std::string(i64_to_text(-5, scratch, 16)); },
     std::string(15, 'f') + "b"},
    {"signed_positive", [] { return std::string(i64_to_text(INT64_MAX, scratch, 10)); }, "9223372036854775807"},
    {"unsigned", [] { return std::string(u64_to_text(UINT64_MAX, scratch, 10)); }, "18446744073709551615"},
    {"unsigned_radix_16", [] { return std::string(u64_to_text(0xdeadbeef, scratch, 16)); }, "deadbeef"},
    {"padded_1234",
     [] { char text[NUMBER_TEXT_SIZE]; return std::string(u64_to_grouped_padded_text(1234, text, 10)); },
     "00,000,000,000,000,001,234"},
    {"padded_zero", [] { char text[NUMBER_TEXT_SIZE]; return std::string(u64_to_grouped_padded_text(0, text, 10)); },
     "00,000,000,000,000,000,000"},
    {"padded_widest",
     [] { char text[NUMBER_TEXT_SIZE]; return std::string(u64_to_grouped_padded_text(UINT64_MAX, text, 10)); },
     "18,446,744,073,709,551,615"},
    {"line_length_plain", [] { return std::to_string(line_length_to_lf("abc\ndef\n")); }, "3"},
    {"line_length_empty", [] { return std::to_string(line_length_to_lf("\n")); }, "0"},
    {"line_length_through_zero_byte", [] { return std::to_string(line_length_to_lf("a\0b\n")); }, "3"},
};

// Test names and failure reports show the row's name, not its bytes.
void PrintTo(const text_case& row, std::ostream* out)
{
    *out << row.name;
}

class number_text_member : public testing::TestWithParam<text_case> {};

TEST_P(number_text_member, gives_expected_text)
{
    // The conversion runs here, inside the test, not when the table is built.
    EXPECT_EQ(GetParam().produce(), GetParam().expected);
}

// Row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(cases, number_text_member, testing::ValuesIn(TEXT_CASES),
                         [](const testing::TestParamInfo<text_case>& info) { return info.param.name; });

} // namespace
