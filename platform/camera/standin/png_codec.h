// PNG files to and from pixel memory, through libpng.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace camera::standin {

// 8-bit RGBA pixels, straight (not premultiplied) alpha, rows top first.
struct RgbaImage {
  size_t width = 0;
  size_t height = 0;
  std::vector<uint8_t> pixels;  // width × height × 4 bytes
};

struct DecodedPng {
  bool ok = false;
  RgbaImage image;
  std::string error;  // libpng's message when not ok
};

// Any PNG (every colour type and bit depth, with or without alpha or
// palette transparency) as 8-bit RGBA. A picture wider or taller than 8192
// pixels is refused from its header, before its pixels are read.
DecodedPng decodePngFile(const std::string& path);
DecodedPng decodePngMemory(const void* bytes, size_t size);

// Writes 32-bit BGRA memory (alpha ignored) as an 8-bit RGB PNG. Returns an
// empty string on success, else why it failed.
std::string writePngFromBgra(const std::string& path, const void* bgra, size_t width, size_t height,
                             size_t bytesPerRow);

}  // namespace camera::standin
