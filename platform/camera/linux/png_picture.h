// Pictures loaded from PNG files, drawn scaled to fill BGRA pixel memory.
//
// The first draw at a given size resamples the picture (scale_to_fill.h) and
// keeps that rendition; later draws at the same size copy its rows into the
// target, so a frame costs one pass over its memory.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "camera/Image.h"
#include "png_codec.h"
#include "scale_to_fill.h"

namespace camera::standin {

class PngPicture final : public Image {
 public:
  explicit PngPicture(RgbaImage picture);

  bool drawToFill(const PixelMemory& target) const override;
  // Makes the rendition for a size ahead of the first draw at it.
  void prepare(size_t width, size_t height) const { rendition(width, height); }

  size_t width() const { return picture_.width; }
  size_t height() const { return picture_.height; }
  size_t renditionsKept() const;

 private:
  static constexpr size_t kMaxRenditions = 4;
  std::shared_ptr<const BgraImage> rendition(size_t width, size_t height) const;

  const RgbaImage picture_;
  mutable std::mutex mutex_;
  mutable std::map<std::pair<size_t, size_t>, std::shared_ptr<const BgraImage>> renditions_;
};

class PngImageLoader final : public ImageLoader {
 public:
  // Null when the file is missing or is not a PNG libpng can decode; the
  // reason is kept in lastError().
  ImageRef loadImage(const ResourceLocation& location) override;
  std::string lastError() const;
  // Pictures loaded from then on get their rendition for this size made at
  // once, so that the first draw costs no more than any other.
  void prepareRenditionsFor(size_t width, size_t height);

 private:
  mutable std::mutex mutex_;
  size_t prepareWidth_ = 0;
  size_t prepareHeight_ = 0;
  std::string lastError_;
};

}  // namespace camera::standin
