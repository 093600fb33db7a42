// The host-time clock of the stand-in framework: the monotonic clock, in
// nanoseconds (the one std::chrono::steady_clock reads). Timer deadlines,
// presentation times and acknowledgements all use it.
#pragma once

#include <cstdint>

#include "camera/HostClock.h"

namespace camera::standin {

inline constexpr int32_t kHostTimeScale = 1'000'000'000;

std::uint64_t hostTimeNanoseconds();

// Sleeps until the host clock reads at least hostNs.
void sleepUntilHostTime(std::uint64_t hostNs);

// CPU time used so far by the calling thread, in nanoseconds.
std::uint64_t threadCpuNanoseconds();

// Host time as a media time: nanoseconds over a timescale of 10^9.
class MonotonicHostClock final : public HostClock {
 public:
  MediaTime now() const override;
};

}  // namespace camera::standin
