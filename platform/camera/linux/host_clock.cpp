/*
 * Reads POSIX clocks as one 64-bit count of nanoseconds; the monotonic reading also becomes a
 * MediaTime.
 */
#include "host_clock.h"

#include <time.h>

namespace camera::standin {
namespace {

std::uint64_t read(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  // The cast widens the seconds before multiplying: 2 s and 5 ns give 2000000005.
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
         static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace

std::uint64_t hostTimeNanoseconds() { return read(CLOCK_MONOTONIC); }

std::uint64_t threadCpuNanoseconds() { return read(CLOCK_THREAD_CPUTIME_ID); }

}  // namespace camera::standin

namespace camera::standin {

MediaTime MonotonicHostClock::now() const {
  return makeMediaTime(static_cast<int64_t>(hostTimeNanoseconds()), kHostTimeScale);
}

}  // namespace camera::standin
