/*
 * Converts between PNG files and pixel memory with libpng's simplified API. Both decoders only
 * begin the read, from a path or from memory, and share finishDecode, which checks the header's
 * size before it allocates and reads pixels. Writing first repacks BGRA rows into tight RGB ones.
 * Failures come back as text, libpng's own message where it left one.
 */
#include "png_codec.h"

#include <png.h>

#include <cstring>
#include <limits>

namespace camera::standin {
namespace {

// Pictures larger than this on either side are refused from their header,
// before any pixel memory is allocated: a placeholder never needs more, and
// a header may claim sizes the file does not hold.
constexpr size_t kMaxSide = 8192;

// png_image owns libpng's state until png_image_free; this releases it on
// every path.
struct PngImage {
  png_image image;
  PngImage() {
    // Zeroing lets png_image_free run even if no read was begun, and leaves the message empty for
    // the fallback texts.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

DecodedPng finishDecode(PngImage& png, bool begun) {
  DecodedPng result;
  if (!begun) {
    result.error = png.image.message[0] ? png.image.message : "not a PNG file";
    return result;
  }
  // With both sides at most 8192, the pixel buffer below stays within 8192 × 8192 × 4 bytes, 256
  // MiB.
  if (png.image.width == 0 || png.image.height == 0 || png.image.width > kMaxSide ||
      png.image.height > kMaxSide) {
    result.error = "picture size " + std::to_string(png.image.width) + " x " + std::to_string(png.image.height) +
                   " out of range (at most " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide) + ")";
    return result;
  }
  // Set between beginning and finishing the read: it asks libpng to convert to RGBA, and
  // PNG_IMAGE_SIZE derives the buffer size from it.
  png.image.format = PNG_FORMAT_RGBA;
  result.image.width = png.image.width;
  result.image.height = png.image.height;
  result.image.pixels.resize(PNG_IMAGE_SIZE(png.image));
  if (!png_image_finish_read(&png.image, nullptr, result.image.pixels.data(), 0, nullptr)) {
    result.error = png.image.message[0] ? png.image.message : "corrupt PNG data";
    // Drops partly decoded pixels, so a failed result carries no picture.
    result.image = {};
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace

DecodedPng decodePngFile(const std::string& path) {
  PngImage png;
  const bool begun = png_image_begin_read_from_file(&png.image, path.c_str()) != 0;
  return finishDecode(png, begun);
}

DecodedPng decodePngMemory(const void* bytes, size_t size) {
  PngImage png;
  // Empty input skips libpng and ends as "not a PNG file".
  const bool begun = size > 0 && png_image_begin_read_from_memory(&png.image, bytes, size) != 0;
  return finishDecode(png, begun);
}

std::string writePngFromBgra(const std::string& path, const void* bgra, size_t width, size_t height,
                             size_t bytesPerRow) {
  if (bgra == nullptr || width == 0 || height == 0 || bytesPerRow < width * 4 ||
      width > std::numeric_limits<png_uint_32>::max() / 4 || height > std::numeric_limits<png_uint_32>::max()) {
    return "no picture to write";
  }
  std::vector<uint8_t> rgb(width * height * 3);
  const auto* source = static_cast<const uint8_t*>(bgra);
  for (size_t y = 0; y < height; ++y) {
    // Source rows may be padded, while output rows are tight: a 10-pixel row may take 64 bytes in
    // but takes 30 out.
    const uint8_t* in = source + y * bytesPerRow;
    uint8_t* out = rgb.data() + y * width * 3;
    for (size_t x = 0; x < width; ++x, in += 4, out += 3) {
      // Swaps blue and red; the fourth byte, alpha, is left out.
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  PngImage png;
  png.image.width = static_cast<png_uint_32>(width);
  png.image.height = static_cast<png_uint_32>(height);
  png.image.format = PNG_FORMAT_RGB;
  // The first 0 keeps the samples as 8-bit data, and the second, the row stride, means rows
  // without padding, as packed above.
  if (!png_image_write_to_file(&png.image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    return png.image.message[0] ? std::string(png.image.message) : "cannot write " + path;
  }
  return {};
}

}  // namespace camera::standin
