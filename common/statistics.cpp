// Nearword -- the closing statistics lines.
#include "statistics.h"

#include <stdio.h> /* printf */

#include "number_text.h"
#include "texts.h"

// Formats a run's closing counts and its per-clock rates as grouped decimal text and prints them
// to stdout, keeping no state between calls.
void print_totals(uint64_t total_xgrams, uint64_t checked_xgrams, uint64_t dumped_xgrams)
{
    // One buffer per number, because a single printf reads all three texts.
    char total_text[NUMBER_TEXT_SIZE];
    char checked_text[NUMBER_TEXT_SIZE];
    char dumped_text[NUMBER_TEXT_SIZE];
    printf(TOTALS_FORMAT, u64_to_grouped_text(total_xgrams, total_text, 10),
           u64_to_grouped_text(checked_xgrams, checked_text, 10),
           u64_to_grouped_text(dumped_xgrams, dumped_text, 10));
}

void print_clock_performance(uint64_t list_file_size, uint64_t total_xgrams, int32_t first_reading,
                             int32_t second_reading)
{
    // Widened before subtracting so that distant readings cannot overflow 32 bits; readings 5000
    // and 7000 give 2001. A clock set back further wraps to a huge divisor, so both rates print 0.
    const uint64_t divisor =
        static_cast<uint64_t>(static_cast<int64_t>(second_reading) - static_cast<int64_t>(first_reading) + 1);
    char number_text[NUMBER_TEXT_SIZE];
    // The shift drops any partial KB before dividing: 8388608 bytes over 2001 is 8192 / 2001,
    // shown as 4.
    printf(KB_PER_CLOCK_FORMAT,
           u64_to_grouped_text(divisor == 0 ? 0 : (list_file_size >> 10) / divisor, number_text, 10));
    printf(XGRAMS_PER_CLOCK_FORMAT, u64_to_grouped_text(divisor == 0 ? 0 : total_xgrams / divisor, number_text, 10));
}
