// Pictures loaded from PNG files, drawn scaled to fill BGRA pixel memory.
//
// The first draw at a given size resamples the picture (scale_to_fill.h) and
// keeps that rendition; later draws at the same size copy its rows into the
// target, so a frame costs one pass over its memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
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
  // `bytesDrawn`, when given, counts every byte of pixel memory the draws
  // write.
  explicit PngPicture(RgbaImage picture, std::shared_ptr<std::atomic<uint64_t>> bytesDrawn = nullptr);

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
  const std::shared_ptr<std::atomic<uint64_t>> bytesDrawn_;
  mutable std::mutex mutex_;
  mutable std::map<std::pair<size_t, size_t>, std::shared_ptr<const BgraImage>> renditions_;
};

class PngImageLoader final : public ImageLoader {
 public:
  // Null when the file is missing or is not a PNG libpng can decode; the
  // reason is kept in lastError().
  ImageRef loadImage(const ResourceLocation& location) override;
  std::string lastError() const;
  // Called with the reason (the file, then the decoder's message) whenever
  // a picture cannot be loaded, on the loading thread.
  using FailureReport = std::function<void(const std::string& reason)>;
  void setFailureReport(FailureReport report);
  // Bytes of pixel memory written by the draws of every picture loaded here.
  uint64_t bytesDrawn() const { return bytesDrawn_->load(std::memory_order_relaxed); }
  // Pictures loaded from then on get their rendition for this size made at
  // once, so that the first draw costs no more than any other.
  void prepareRenditionsFor(size_t width, size_t height);

 private:
  mutable std::mutex mutex_;
  size_t prepareWidth_ = 0;
  size_t prepareHeight_ = 0;
  std::string lastError_;
  FailureReport failureReport_;
  const std::shared_ptr<std::atomic<uint64_t>> bytesDrawn_ = std::make_shared<std::atomic<uint64_t>>(0);
};

}  // namespace camera::standin
