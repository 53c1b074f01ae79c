// Nearword -- the closing statistics lines.
#ifndef NEARWORD_COMMON_STATISTICS_H
#define NEARWORD_COMMON_STATISTICS_H

#include <stdint.h> /* int32_t, uint64_t */

/*! print_totals() : "Nearword: Total/Checked/Dumped xgrams: ..." on stdout. */
void print_totals(uint64_t total_xgrams, uint64_t checked_xgrams, uint64_t dumped_xgrams);

/*! print_clock_performance() :
 *  The KB/clock and xgrams/clock lines, each an integer division by the
 *  milliseconds between the two readings plus 1. A divisor of 0 (the calendar
 *  set back by exactly one millisecond) is never divided by: both lines show 0. */
void print_clock_performance(uint64_t list_file_size, uint64_t total_xgrams, int32_t first_reading,
                             int32_t second_reading);

#endif
