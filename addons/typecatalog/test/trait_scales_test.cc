/*
 * Pins the two trait conversions with tables of inputs and expected classes; the failing trait is
 * printed, since several cases share one assertion.
 */
#include "trait_scales.h"

#include <gtest/gtest.h>

#include <limits>

namespace typecatalog {
namespace {

TEST(WeightClassFromTrait, EachBracketIncludesItsUpperBound) {
  struct Case {
    float trait;
    FontWeight expected;
  };
  // Bounds are paired with values just past them: 0.4 is still 700, 0.41 already 800.
  const Case cases[] = {
      {-1.0f, 100}, {-0.8f, 100}, {-0.79f, 200}, {-0.6f, 200}, {-0.4f, 300},
      {-0.39f, 400}, {0.0f, 400},  {0.01f, 500},  {0.23f, 500}, {0.25f, 500},
      {0.3f, 600},  {0.35f, 600}, {0.4f, 700},   {0.41f, 800}, {0.56f, 800},
      {0.6f, 800},  {0.61f, 900}, {1.0f, 900},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(weightClassFromTrait(c.trait), c.expected) << "trait " << c.trait;
  }
}

TEST(WidthClassFromTrait, TruncatesTheScaledTrait) {
  struct Case {
    float trait;
    FontWidth expected;
  };
  // The cases fit 5 + 4 × trait, truncated: 0.2 gives 5.8 and stays 5, while 0.25 reaches 6.
  const Case cases[] = {
      {-1.0f, 1}, {-0.5f, 3}, {-0.25f, 4}, {-0.2f, 4}, {0.0f, 5}, {0.2f, 5},
      {0.25f, 6}, {0.5f, 7},  {0.75f, 8},  {1.0f, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(widthClassFromTrait(c.trait), c.expected) << "trait " << c.trait;
  }
}

TEST(WidthClassFromTrait, ValuesOffTheScaleStayDefined) {
  // Below the scale and NaN give 0; infinity saturates at the type's maximum.
  EXPECT_EQ(widthClassFromTrait(-3.0f), 0u);
  EXPECT_EQ(widthClassFromTrait(std::numeric_limits<float>::quiet_NaN()), 0u);
  EXPECT_EQ(widthClassFromTrait(std::numeric_limits<float>::infinity()),
            std::numeric_limits<FontWidth>::max());
}

}  // namespace
}  // namespace typecatalog
