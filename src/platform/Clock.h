#pragma once

#include <cstdint>

namespace platform {

// A millisecond count that is cheap to read many times a second, at the cost
// of a resolution of a few milliseconds: for deciding whether a regular
// chore (processing messages, showing progress) is due again.
std::uint32_t CoarseMsCount();

// For tests only: stands in for the coarse clock, so that a test can make a
// regular chore due at every turn however fast the machine. The program never
// sets it.
using CoarseClock = std::uint32_t (*)();
extern CoarseClock gCoarseClockForTests;

} // namespace platform
