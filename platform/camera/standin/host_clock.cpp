#include "host_clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace camera::standin {
namespace {

// The clock std::chrono::steady_clock reads: the serial queues turn host
// times into its time points.
#if defined(__APPLE__)
constexpr clockid_t kHostClock = CLOCK_UPTIME_RAW;
#else
constexpr clockid_t kHostClock = CLOCK_MONOTONIC;
#endif

std::uint64_t read(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
         static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace

std::uint64_t hostTimeNanoseconds() { return read(kHostClock); }

std::uint64_t threadCpuNanoseconds() { return read(CLOCK_THREAD_CPUTIME_ID); }

void sleepUntilHostTime(std::uint64_t hostNs) {
#if defined(__linux__)
  // An absolute deadline: no drift from the time spent getting here.
  timespec until{static_cast<time_t>(hostNs / 1'000'000'000u), static_cast<long>(hostNs % 1'000'000'000u)};
  while (clock_nanosleep(kHostClock, TIMER_ABSTIME, &until, nullptr) != 0) {
  }
#else
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(hostNs)));
#endif
}

}  // namespace camera::standin

namespace camera::standin {

MediaTime MonotonicHostClock::now() const {
  return makeMediaTime(static_cast<int64_t>(hostTimeNanoseconds()), kHostTimeScale);
}

}  // namespace camera::standin
