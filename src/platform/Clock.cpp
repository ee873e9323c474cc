/*
 * Gives monotonic milliseconds, untouched by changes of the system time, cut to 32 bits: the count
 * wraps after about 49.7 days.
 */
#include "platform/Clock.h"

#include <time.h>

namespace platform {

CoarseClock gCoarseClockForTests = nullptr;

std::uint32_t CoarseMsCount()
{
    if (gCoarseClockForTests)
        return gCoarseClockForTests();
    timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return std::uint32_t(std::uint64_t(t.tv_sec) * 1000u + std::uint64_t(t.tv_nsec) / 1000000u);
}

} // namespace platform
