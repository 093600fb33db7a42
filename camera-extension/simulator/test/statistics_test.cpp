/*
 * Checks percentile() against the nearest-rank rule, where the answer is one of the samples and an
 * empty set gives nullopt.
 */
#include "statistics.h"

#include <gtest/gtest.h>

namespace lensbridge::sim {
namespace {

TEST(PercentileTest, NearestRank) {
  struct Case {
    std::vector<double> samples;
    double p;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {{}, 50, std::nullopt},
      {{7}, 50, 7},
      {{7}, 99, 7},
      {{4, 1, 3, 2}, 50, 2},
      {{4, 1, 3, 2}, 75, 3},
      {{4, 1, 3, 2}, 99, 4},
      {{4, 1, 3, 2}, 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(percentile(c.samples, c.p), c.expected);
  }
  // Filled in descending order, so these expectations hold only if percentile() ranks by value.
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);
  EXPECT_EQ(percentile(hundred, 99), 99);
  EXPECT_EQ(percentile(hundred, 50), 50);
}

}  // namespace
}  // namespace lensbridge::sim
