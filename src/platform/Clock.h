#pragma once

#include <cstdint>

namespace platform {

// A millisecond count that is cheap to read many times a second, at the cost
// of a resolution of a few milliseconds: for deciding whether a regular
// chore (processing messages, showing progress) is due again.
std::uint32_t CoarseMsCount();

} // namespace platform
