/*
 * Draws decoded PNG pictures into BGRA pixel memory and loads them from disk. A draw asks for a
 * rendition of its exact target size, which is made under the picture's mutex and then shared, so
 * the copy into the target runs unlocked. The loader decodes without holding its own mutex, which
 * guards the settings and the last error, and hands each picture the shared counter of bytes
 * written.
 */
#include "png_picture.h"

#include <cstring>

namespace camera::standin {

PngPicture::PngPicture(RgbaImage picture, std::shared_ptr<std::atomic<uint64_t>> bytesDrawn)
    : picture_(std::move(picture)), bytesDrawn_(std::move(bytesDrawn)) {}

std::shared_ptr<const BgraImage> PngPicture::rendition(size_t width, size_t height) const {
  std::lock_guard lock(mutex_);
  auto found = renditions_.find({width, height});
  if (found != renditions_.end()) return found->second;
  auto made = std::make_shared<const BgraImage>(scaleToFill(picture_, width, height));
  if (made->pixels.empty()) return nullptr;
  // Evicts the lowest key, not the oldest: with widths 320, 640, 1280 and 1920 kept, a fifth size
  // drops 320. A draw still using that rendition keeps it alive through its shared_ptr.
  if (renditions_.size() >= kMaxRenditions) renditions_.erase(renditions_.begin());
  renditions_.emplace(std::pair{width, height}, made);
  return made;
}

bool PngPicture::drawToFill(const PixelMemory& target) const {
  if (target.baseAddress == nullptr || target.width == 0 || target.height == 0 ||
      target.bytesPerRow < target.width * 4) {
    return false;
  }
  auto picture = rendition(target.width, target.height);
  if (!picture) return false;
  const size_t rowBytes = target.width * 4;
  auto* out = static_cast<uint8_t*>(target.baseAddress);
  if (target.bytesPerRow == rowBytes) {
    std::memcpy(out, picture->pixels.data(), rowBytes * target.height);
  } else {
    // Padded rows are copied one by one so the padding stays untouched: at width 100 and
    // bytesPerRow 448, each row writes 400 bytes and skips 48.
    for (size_t y = 0; y < target.height; ++y) {
      std::memcpy(out + y * target.bytesPerRow, picture->pixels.data() + y * rowBytes, rowBytes);
    }
  }
  if (bytesDrawn_) bytesDrawn_->fetch_add(rowBytes * target.height, std::memory_order_relaxed);
  return true;
}

size_t PngPicture::renditionsKept() const {
  std::lock_guard lock(mutex_);
  return renditions_.size();
}

ImageRef PngImageLoader::loadImage(const ResourceLocation& location) {
  DecodedPng decoded = decodePngFile(location.url);
  size_t width = 0;
  size_t height = 0;
  FailureReport report;
  {
    std::lock_guard lock(mutex_);
    if (!decoded.ok) {
      lastError_ = location.url + ": " + decoded.error;
      report = failureReport_;
    }
  }
  if (!decoded.ok) {
    // Runs on a copy with the mutex released, so the callback can call lastError() or
    // setFailureReport() without deadlocking.
    if (report) report(location.url + ": " + decoded.error);
    return nullptr;
  }
  {
    std::lock_guard lock(mutex_);
    lastError_.clear();
    width = prepareWidth_;
    height = prepareHeight_;
  }
  auto picture = std::make_shared<PngPicture>(std::move(decoded.image), bytesDrawn_);
  if (width > 0 && height > 0) picture->prepare(width, height);
  return picture;
}

void PngImageLoader::prepareRenditionsFor(size_t width, size_t height) {
  std::lock_guard lock(mutex_);
  prepareWidth_ = width;
  prepareHeight_ = height;
}

void PngImageLoader::setFailureReport(FailureReport report) {
  std::lock_guard lock(mutex_);
  failureReport_ = std::move(report);
}

std::string PngImageLoader::lastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

}  // namespace camera::standin
