#pragma once
// Pictures: load one from a resource, draw it scaled to fill BGRA pixel memory.

#include <memory>

#include "camera/Bundle.h"
#include "camera/Media.h"

namespace camera {

class Image {
 public:
  virtual ~Image() = default;
  // Draws the whole picture scaled to fill `target`: 32-bit pixels, bytes
  // B, G, R, A in memory order (alpha ignored), the picture upright (its
  // top row in the first row of memory). false when no drawing context
  // could be made over the memory. May be called on any thread, but not on the
  // same image from two threads at once.
  virtual bool drawToFill(const PixelMemory& target) const = 0;
};
using ImageRef = std::shared_ptr<const Image>;

class ImageLoader {
 public:
  virtual ~ImageLoader() = default;
  // The picture at `location`, or null when it cannot be loaded as one.
  virtual ImageRef loadImage(const ResourceLocation& location) = 0;
};

}  // namespace camera
