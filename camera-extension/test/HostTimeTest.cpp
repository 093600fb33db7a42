// Nanoseconds of host time from a media time.

#include <gtest/gtest.h>

#include "HostTime.h"

namespace lensbridge {
namespace {

using camera::MediaTime;

// Cases list value, timescale, flags and epoch. Going through floating-point seconds shows at the
// edges: 1/60 s is 16,666,666.67 ns and becomes 16'666'666, and -1/2'000'000'000 s is -0.5 ns and
// becomes 0, while a whole -1 ns has no answer. INT64_MAX ns comes back one higher, as 2^63,
// because a double cannot hold 2^63 - 1. 18'446'744'074 s lies just past 2^64 ns, so it yields
// nullopt instead of wrapping.
TEST(HostTime, ConvertsThroughSecondsAndTruncatesTowardZero) {
  constexpr uint32_t kValid = camera::kMediaTimeFlagValid;
  struct Case {
    const char* name;
    MediaTime time;
    std::optional<uint64_t> nanoseconds;
  };
  const Case cases[] = {
      {"nanosecond clock", {123'456'789'012, 1'000'000'000, kValid, 0}, 123'456'789'012},
      {"1/60 s", {1, 60, kValid, 0}, 16'666'666},
      {"zero", {0, 600, kValid, 0}, 0},
      {"epoch ignored", {5, 1, kValid, 9}, 5'000'000'000},
      {"just under zero truncates to 0", {-1, 2'000'000'000, kValid, 0}, 0},
      {"-1 ns", {-1, 1'000'000'000, kValid, 0}, std::nullopt},
      {"negative seconds", {-3, 1, kValid, 0}, std::nullopt},
      {"invalid (all zero)", {}, std::nullopt},
      {"valid flag missing", {5, 1, 0, 0}, std::nullopt},
      {"indefinite", {0, 0, kValid | camera::kMediaTimeFlagIndefinite, 0}, std::nullopt},
      {"positive infinity", {0, 0, kValid | camera::kMediaTimeFlagPositiveInfinity, 0}, std::nullopt},
      {"zero timescale", {5, 0, kValid, 0}, std::nullopt},
      {"2^64 ns", {18'446'744'074, 1, kValid, 0}, std::nullopt},
      {"largest int64 value in ns", {INT64_MAX, 1'000'000'000, kValid, 0}, 9'223'372'036'854'775'808u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hostTimeNanoseconds(c.time), c.nanoseconds) << c.name;
  }
}

}  // namespace
}  // namespace lensbridge
