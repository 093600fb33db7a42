// Scaling a picture to fill a frame: the whole picture stretched over the
// whole target, resampled with a Catmull-Rom cubic filter that widens to
// cover every source pixel when shrinking (so downscaling averages rather
// than skips). Transparent parts are composited over black.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "png_codec.h"

namespace camera::standin {

// 32-bit BGRA pixels (alpha 255), rows top first, tightly packed.
struct BgraImage {
  size_t width = 0;
  size_t height = 0;
  std::vector<uint8_t> pixels;  // width × height × 4 bytes
};

// Empty (0 × 0) when either image has no pixels.
BgraImage scaleToFill(const RgbaImage& source, size_t width, size_t height);

}  // namespace camera::standin
