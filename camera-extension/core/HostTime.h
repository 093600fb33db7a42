#pragma once
// Host time in nanoseconds from a media time.

#include <cstdint>
#include <optional>

#include "camera/MediaTime.h"

namespace lensbridge {

// The time in seconds (value / timescale as a double) times 1e9, truncated
// toward zero. Nothing when that has no unsigned 64-bit value: a time that
// is not finite in seconds (an invalid one, say), -1 ns or less, or 2^64 ns
// or more.
std::optional<uint64_t> hostTimeNanoseconds(const camera::MediaTime& time);

}  // namespace lensbridge
