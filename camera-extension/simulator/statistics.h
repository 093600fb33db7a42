// Percentiles of measured samples.
#pragma once

#include <optional>
#include <vector>

namespace lensbridge::sim {

// The nearest-rank percentile `p` (0 < p <= 100) of `samples`; nothing when
// there are none.
std::optional<double> percentile(std::vector<double> samples, double p);

}  // namespace lensbridge::sim
