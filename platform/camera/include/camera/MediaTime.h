#pragma once
// Media times as the camera framework carries them: a rational time with
// validity flags, and the three-time timing record of a sample.

#include <cmath>
#include <cstdint>
#include <limits>

namespace camera {

inline constexpr uint32_t kMediaTimeFlagValid = 1u << 0;
inline constexpr uint32_t kMediaTimeFlagHasBeenRounded = 1u << 1;
inline constexpr uint32_t kMediaTimeFlagPositiveInfinity = 1u << 2;
inline constexpr uint32_t kMediaTimeFlagNegativeInfinity = 1u << 3;
inline constexpr uint32_t kMediaTimeFlagIndefinite = 1u << 4;

struct MediaTime {
  int64_t value = 0;
  int32_t timescale = 0;
  uint32_t flags = 0;  // all zero: an invalid time
  int64_t epoch = 0;
};

inline constexpr MediaTime makeMediaTime(int64_t value, int32_t timescale) {
  return MediaTime{value, timescale, kMediaTimeFlagValid, 0};
}

// Seconds of a media time: value / timescale as a double. Invalid and
// indefinite times give NaN, the infinities give +/-infinity; the epoch is
// ignored.
inline double mediaTimeSeconds(const MediaTime& t) {
  if (!(t.flags & kMediaTimeFlagValid) || (t.flags & kMediaTimeFlagIndefinite)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (t.flags & kMediaTimeFlagPositiveInfinity) return std::numeric_limits<double>::infinity();
  if (t.flags & kMediaTimeFlagNegativeInfinity) return -std::numeric_limits<double>::infinity();
  if (t.timescale == 0) return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(t.value) / static_cast<double>(t.timescale);
}

struct SampleTimingInfo {
  MediaTime duration;
  MediaTime presentationTimeStamp;
  MediaTime decodeTimeStamp;
};

}  // namespace camera
