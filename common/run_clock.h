// Nearword -- the run clock of revisions 2 and 2-.
#ifndef NEARWORD_COMMON_RUN_CLOCK_H
#define NEARWORD_COMMON_RUN_CLOCK_H

#include <stdint.h> /* int32_t */

/*! run_clock() :
 *  @return whole milliseconds of real (calendar) time since the process
 *          started, as a signed 32-bit value. The C library's clock() counts
 *          processor time, which would count a parallel run once per thread. */
int32_t run_clock();

/*! wait_for_next_second() :
 *  Polls the calendar clock, without sleeping, until its second changes.
 *  @return run_clock() at the very start of that second. */
int32_t wait_for_next_second();

#endif
