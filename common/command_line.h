// Nearword -- the command line's limit and x-gram.
#ifndef NEARWORD_COMMON_COMMAND_LINE_H
#define NEARWORD_COMMON_COMMAND_LINE_H

#include <stdint.h> /* int32_t */

/*! limit_from_text() :
 *  Decimal text as strtol reads it in base 10 (leading blanks, one sign, the
 *  digits up to the first other character), clamped to the signed 32-bit
 *  range; text without digits gives 0. glibc's atoi would truncate instead. */
int32_t limit_from_text(const char* text);

/*! accept_xgram() :
 *  The x-gram argument's length, refused with the limit message when it is
 *  longer than max_xgram_length.
 *  @return false after printing the refusal. */
bool accept_xgram(const char* xgram, int32_t max_xgram_length, int32_t& xgram_length);

#endif
