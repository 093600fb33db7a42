#include "trait_scales.h"

#include <cmath>
#include <limits>

namespace typecatalog {

FontWeight weightClassFromTrait(float trait) {
  struct Bracket {
    float upTo;
    FontWeight weightClass;
  };
  static constexpr Bracket kBrackets[] = {
      {-0.8f, 100}, {-0.6f, 200}, {-0.4f, 300}, {0.0f, 400},
      {0.25f, 500}, {0.35f, 600}, {0.4f, 700},  {0.6f, 800},
  };
  for (const Bracket& bracket : kBrackets) {
    if (trait <= bracket.upTo) return bracket.weightClass;
  }
  return 900;
}

FontWidth widthClassFromTrait(float trait) {
  const float value = trait < 0.0f ? (trait + 1.0f) * 4.0f + 1.0f : trait * 4.0f + 5.0f;
  // Traits come from font files: keep a value outside the scale (or NaN) from
  // turning the conversion into undefined behaviour.
  if (!(value > 0.0f)) return 0;
  if (value >= static_cast<float>(std::numeric_limits<FontWidth>::max())) {
    return std::numeric_limits<FontWidth>::max();
  }
  return static_cast<FontWidth>(value);
}

}  // namespace typecatalog
