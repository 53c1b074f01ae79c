// Nearword -- the run clock.
#include "run_clock.h"

#include <time.h> /* clock_gettime, time */

namespace {

int64_t realtime_milliseconds()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Taken while the program loads, before main runs.
const int64_t process_start_milliseconds = realtime_milliseconds();

} // namespace

int32_t run_clock()
{
    return static_cast<int32_t>(realtime_milliseconds() - process_start_milliseconds);
}

int32_t wait_for_next_second()
{
    const time_t first = time(nullptr);
    while (time(nullptr) == first) {
    }
    return run_clock();
}
