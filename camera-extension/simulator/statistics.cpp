/*
 * Picks one sample by rank from its own copy, so the caller's order is left alone.
 */
#include "statistics.h"

#include <algorithm>
#include <cmath>

namespace lensbridge::sim {

std::optional<double> percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return std::nullopt;
  const double clamped = std::clamp(p, 0.0, 100.0);
  size_t rank = static_cast<size_t>(std::ceil(clamped / 100.0 * static_cast<double>(samples.size())));
  // Ranks count from 1: p = 0 gives rank 0, raised to 1.
  rank = std::clamp<size_t>(rank, 1, samples.size());
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(rank - 1), samples.end());
  return samples[rank - 1];
}

}  // namespace lensbridge::sim
