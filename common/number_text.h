// Nearword -- numbers as text, for the closing statistics.
#ifndef NEARWORD_COMMON_NUMBER_TEXT_H
#define NEARWORD_COMMON_NUMBER_TEXT_H

#include <stddef.h> /* size_t */
#include <stdint.h> /* uint32_t, uint64_t, int64_t */

// 20 digits and 6 commas for 2^64 - 1, plus the terminator.
constexpr int NUMBER_TEXT_SIZE = 27;

/*! u64_to_grouped_text() :
 *  Writes `value` with a comma between groups of three digits, right-aligned:
 *  the last digit at index 25, the terminator at index 26. The bytes in front
 *  of the text are used as scratch. Radixes 10 to 36 are honoured (their texts
 *  fit); any other radix gives decimal text.
 *  @return a pointer to the text's first character, inside number_text. */
char* u64_to_grouped_text(uint64_t value, char (&number_text)[NUMBER_TEXT_SIZE], uint32_t radix);

/*! u64_to_text_radix() :
 *  Writes the digits of `value` in `radix` (2 to 36, lower-case letters from
 *  10), most significant first, and a terminator; with `negative` not 0 a "-"
 *  and the two's complement of value. `text` needs room for 66 bytes; a radix
 *  outside 2 to 36 is taken as 10. */
void u64_to_text_radix(uint64_t value, char* text, uint32_t radix, int32_t negative);

/*! i64_to_text() : signed in radix 10, the raw 64 bits in any other radix.
 *  @return text */
char* i64_to_text(int64_t value, char* text, uint32_t radix);

/*! u64_to_text() : @return text, holding value's digits without a sign. */
char* u64_to_text(uint64_t value, char* text, uint32_t radix);

/*! u64_to_grouped_padded_text() :
 *  Exactly 26 characters: 20 digits, "0"-filled on the left, with six commas.
 *  Only the 20 lowest digits are shown when a small radix needs more.
 *  @return number_text */
char* u64_to_grouped_padded_text(uint64_t value, char (&number_text)[NUMBER_TEXT_SIZE], uint32_t radix);

/*! line_length_to_lf() :
 *  @return the number of bytes in front of the first line feed, zero bytes
 *          included; the text must hold a line feed. */
size_t line_length_to_lf(const char* text);

#endif
