/*
 * Converts through double, so results above 2^53 ns may be rounded.
 */
#include "HostTime.h"

#include <cmath>

namespace lensbridge {

std::optional<uint64_t> hostTimeNanoseconds(const camera::MediaTime& time) {
  const double nanoseconds = camera::mediaTimeSeconds(time) * 1'000'000'000.0;
  constexpr double kTwoToThe64 = 18446744073709551616.0;
  // Checked before the cast, which is undefined for values outside the target's range.
  if (!std::isfinite(nanoseconds) || nanoseconds <= -1.0 || nanoseconds >= kTwoToThe64) {
    return std::nullopt;
  }
  if (nanoseconds < 0.0) return 0;  // (-1, 0) truncates to 0
  return static_cast<uint64_t>(nanoseconds);
}

}  // namespace lensbridge
