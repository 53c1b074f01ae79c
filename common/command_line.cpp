// Nearword -- the command line's limit and x-gram.
#include "command_line.h"

#include <stddef.h> /* size_t */
#include <stdio.h>  /* printf */
#include <stdlib.h> /* strtol */
#include <string.h> /* strlen */

#include "texts.h"

// Turns two command-line arguments into checked values: the limit is forced into the signed 32-bit
// range, and the x-gram is measured and refused when too long.
int32_t limit_from_text(const char* text)
{
    const long value = strtol(text, nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

bool accept_xgram(const char* xgram, int32_t max_xgram_length, int32_t& xgram_length)
{
    const size_t length = strlen(xgram);
    // A refused x-gram leaves xgram_length unwritten, so callers must test the result first.
    if (length > static_cast<size_t>(max_xgram_length)) {
        printf(XGRAM_EXCEEDING_TEXT);
        return false;
    }
    xgram_length = static_cast<int32_t>(length);
    return true;
}
