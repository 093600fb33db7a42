/*
 * Checks the way a picture takes from PNG bytes to pixels in a caller's memory: decoding to RGBA,
 * scaling to an exact size as BGRA, and drawing into rows that may be padded. Test pictures are
 * either encoded with libpng or built directly as solid colours and patterns, so the expected
 * bytes are known. Channel order changes between the stages, so red is byte 0 of a decoded pixel
 * but byte 2 of a scaled one. The last test covers the loader, which reports failure with a null
 * image and an error text.
 */
#include "png_picture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "png_codec.h"
#include "scale_to_fill.h"

namespace camera::standin {
namespace {

namespace fs = std::filesystem;

// Owns one file under /tmp for the length of a scope. The file exists, empty, from construction
// on, so a test can write to it by path.
struct TempFile {
  TempFile() {
    // A writable array, because mkstemp replaces the X characters in place with the name it chose.
    char pattern[] = "/tmp/standin-png-XXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    path = pattern;
  }
  ~TempFile() { fs::remove(path); }
  std::string path;
};

// A PNG in the given libpng format, written with libpng's own writer.
std::string writeTestPng(uint32_t format, uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  png_alloc_size_t size = 0;
  // With no memory given, libpng only reports the size needed; the second call writes into a
  // string of that size. A row stride of 0 means the rows are tightly packed.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  std::string bytes(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
  // The second call stores the number of bytes actually written in `size`, so the string is cut to
  // exactly the PNG.
  bytes.resize(size);
  return bytes;
}

RgbaImage solid(size_t width, size_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  RgbaImage image{width, height, {}};
  for (size_t i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {r, g, b, a});
  return image;
}

// Valid for rows without padding, as scaleToFill returns them. In an image 8 wide, pixel (3, 15)
// starts at (15 * 8 + 3) * 4 = 492; byte 0 there is blue and byte 2 is red.
const uint8_t* pixelAt(const BgraImage& image, size_t x, size_t y) { return &image.pixels[(y * image.width + x) * 4]; }

TEST(PngCodecTest, DecodesEveryColourTypeToRgba) {
  struct Case {
    const char* name;
    uint32_t format;
    std::vector<uint8_t> pixel;  // one pixel in `format`
    std::vector<uint8_t> rgba;
  };
  const Case cases[] = {
      {"gray", PNG_FORMAT_GRAY, {128}, {128, 128, 128, 255}},
      {"gray+alpha", PNG_FORMAT_GA, {200, 255}, {200, 200, 200, 255}},
      {"rgb", PNG_FORMAT_RGB, {10, 20, 30}, {10, 20, 30, 255}},
      {"rgba", PNG_FORMAT_RGBA, {10, 20, 30, 255}, {10, 20, 30, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> pixels;
    // Six equal pixels fill the 3 × 2 picture, so checking the first decoded pixel and the total
    // of 24 bytes is enough.
    for (int i = 0; i < 6; ++i) pixels.insert(pixels.end(), c.pixel.begin(), c.pixel.end());
    const std::string png = writeTestPng(c.format, 3, 2, pixels);
    auto decoded = decodePngMemory(png.data(), png.size());
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.image.width, 3u);
    EXPECT_EQ(decoded.image.height, 2u);
    ASSERT_EQ(decoded.image.pixels.size(), 3u * 2 * 4);
    EXPECT_EQ(std::vector<uint8_t>(decoded.image.pixels.begin(), decoded.image.pixels.begin() + 4), c.rgba);
  }
}

TEST(PngCodecTest, RefusesWhatIsNotAPng) {
  // 4 × 4 RGB pixels take 48 bytes. Half of the resulting file still begins with the full PNG
  // signature, so it has to be refused by the decoding itself and not by a look at the first
  // bytes.
  const std::string good = writeTestPng(PNG_FORMAT_RGB, 4, 4, std::vector<uint8_t>(48, 7));
  const std::string cases[] = {
      "",
      "GIF89a....",
      good.substr(0, good.size() / 2),  // truncated image data
  };
  for (const auto& bytes : cases) {
    auto decoded = decodePngMemory(bytes.data(), bytes.size());
    EXPECT_FALSE(decoded.ok);
    EXPECT_FALSE(decoded.error.empty());
  }
  EXPECT_FALSE(decodePngFile("/nonexistent/placeholder.png").ok);
}

TEST(PngCodecTest, BgraWrittenAsPngReadsBackAsRgb) {
  // 2 × 2, rows padded to 16 bytes: blue, green / red, white.
  std::vector<uint8_t> bgra(2 * 16, 0xEE);
  const uint8_t rows[2][8] = {{255, 0, 0, 0, 0, 255, 0, 0}, {0, 0, 255, 0, 255, 255, 255, 0}};
  std::memcpy(&bgra[0], rows[0], 8);
  std::memcpy(&bgra[16], rows[1], 8);
  TempFile file;
  // An empty string means success; otherwise the result is the error text. The fourth byte of
  // these pixels is 0, yet they read back with alpha 255, so the writer does not carry it over as
  // transparency.
  ASSERT_EQ(writePngFromBgra(file.path, bgra.data(), 2, 2, 16), "");
  auto decoded = decodePngFile(file.path);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  const std::vector<uint8_t> expected = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
  EXPECT_EQ(decoded.image.pixels, expected);
  EXPECT_NE(writePngFromBgra("/nonexistent/dir/x.png", bgra.data(), 2, 2, 16), "");
  // Two pixels need 8 bytes, so a row length of 4 would make the rows overlap.
  EXPECT_NE(writePngFromBgra(file.path, bgra.data(), 2, 2, 4), "");  // rows too short
}

// Filter weights that do not add up to one, or a read past the edge, would shift the colour. The
// sizes cover shrinking, enlarging, an unchanged size and a single pixel.
TEST(ScaleToFillTest, UniformPicturesStayUniformAtAnySize) {
  const RgbaImage picture = solid(7, 5, 200, 100, 50);
  struct Size {
    size_t width, height;
  };
  for (auto [width, height] : {Size{1, 1}, Size{7, 5}, Size{64, 36}, Size{3, 2}, Size{1920, 1080}}) {
    BgraImage out = scaleToFill(picture, width, height);
    ASSERT_EQ(out.width, width);
    ASSERT_EQ(out.height, height);
    // Checking every 97th pixel keeps the largest size quick, and since 97 does not divide into
    // the row widths evenly the samples move across the columns.
    for (size_t p = 0; p < width * height; p += 97) {
      const uint8_t* px = &out.pixels[p * 4];
      ASSERT_EQ(px[0], 50);
      ASSERT_EQ(px[1], 100);
      ASSERT_EQ(px[2], 200);
      ASSERT_EQ(px[3], 255);
    }
  }
}

TEST(ScaleToFillTest, PictureIsUprightStretchedAndFiltered) {
  // Top half red, bottom half blue, 4 × 4, scaled up to 8 × 16.
  RgbaImage picture = solid(4, 4, 255, 0, 0);
  // Pixels 8 to 15 are rows 2 and 3 of the 4 × 4 picture. Scaled to 16 rows, the colour edge falls
  // between output rows 7 and 8.
  for (size_t p = 8; p < 16; ++p) {
    picture.pixels[p * 4 + 0] = 0;
    picture.pixels[p * 4 + 2] = 255;
  }
  BgraImage out = scaleToFill(picture, 8, 16);
  EXPECT_EQ(pixelAt(out, 3, 0)[2], 255);  // first row of memory: top, red
  EXPECT_EQ(pixelAt(out, 3, 0)[0], 0);
  EXPECT_EQ(pixelAt(out, 3, 15)[0], 255);  // last row: bottom, blue
  EXPECT_EQ(pixelAt(out, 3, 15)[2], 0);
  // A filtered edge: the rows either side of the middle blend both colours.
  EXPECT_GT(pixelAt(out, 3, 7)[2], pixelAt(out, 3, 8)[2]);
  EXPECT_GT(pixelAt(out, 3, 7)[0], 0);
  EXPECT_GT(pixelAt(out, 3, 8)[2], 0);

  // Shrinking averages: a 1-pixel checkerboard becomes mid grey, not one of
  // its two colours.
  RgbaImage checker{64, 64, {}};
  // Each 8 × 8 block holds 32 white and 32 black pixels, so its mean is 127.5. Picking every
  // eighth pixel instead would always hit the same colour, as x + y keeps its parity.
  for (size_t y = 0; y < 64; ++y) {
    for (size_t x = 0; x < 64; ++x) {
      const uint8_t v = (x + y) % 2 ? 255 : 0;
      checker.pixels.insert(checker.pixels.end(), {v, v, v, 255});
    }
  }
  BgraImage small = scaleToFill(checker, 8, 8);
  for (size_t p = 0; p < 64; ++p) {
    EXPECT_NEAR(small.pixels[p * 4], 128, 8) << p;
  }
}

// The peak resident memory of this process so far, in bytes.
uint64_t peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
#if defined(__linux__)
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024;  // Linux counts in KiB
#else
  return static_cast<uint64_t>(usage.ru_maxrss);  // macOS in bytes
#endif
}

TEST(ScaleToFillTest, ALargePictureCostsLittleBeyondItsPixelsAndTheResult) {
  // 4096 × 4096, 64 MiB of pixels: a float copy of them would be 256 MiB.
  RgbaImage picture{4096, 4096, std::vector<uint8_t>(size_t{4096} * 4096 * 4)};
  // Filling the picture before the first reading puts its 64 MiB into the baseline, so only what
  // scaling adds is measured.
  for (size_t i = 0; i < picture.pixels.size(); i += 4) {
    std::memcpy(&picture.pixels[i], "\x10\x20\x30\xff", 4);
  }
  const uint64_t before = peakResidentBytes();
  const BgraImage out = scaleToFill(picture, 1920, 1080);
  // The result takes 1920 * 1080 * 4 = 8,294,400 bytes. The limit leaves room for working rows but
  // not for a second full copy of the picture.
  EXPECT_LT(peakResidentBytes() - before, uint64_t{64} << 20);  // the result itself is 8 MiB
  ASSERT_EQ(out.pixels.size(), size_t{1920} * 1080 * 4);
  for (size_t p = 0; p < out.pixels.size(); p += 4 * 997) {
    ASSERT_EQ(std::vector<uint8_t>(out.pixels.begin() + p, out.pixels.begin() + p + 4),
              (std::vector<uint8_t>{0x30, 0x20, 0x10, 0xff}));
  }
}

TEST(ScaleToFillTest, TransparencyIsDrawnOverBlack) {
  // White with alpha 0 contributes nothing, so the black beneath remains, and the output itself is
  // opaque.
  BgraImage out = scaleToFill(solid(2, 2, 255, 255, 255, 0), 4, 4);
  EXPECT_EQ(pixelAt(out, 1, 1)[0], 0);
  EXPECT_EQ(pixelAt(out, 1, 1)[3], 255);
  // An empty picture or a zero target side gives an image without pixels, which callers must check
  // for before reading any.
  EXPECT_TRUE(scaleToFill(RgbaImage{}, 4, 4).pixels.empty());
  EXPECT_TRUE(scaleToFill(solid(2, 2, 1, 2, 3), 0, 4).pixels.empty());
}

TEST(PngPictureTest, DrawsIntoPaddedMemoryAndKeepsOneRenditionPerSize) {
  PngPicture picture(solid(3, 3, 0, 255, 0));
  // 5 × 2 pixels in rows of 32 bytes; the padding must stay untouched.
  std::vector<uint8_t> memory(64, 0xAB);
  ASSERT_TRUE(picture.drawToFill({memory.data(), 5, 2, 32}));
  for (size_t y = 0; y < 2; ++y) {
    for (size_t x = 0; x < 5; ++x) {
      const uint8_t* px = &memory[y * 32 + x * 4];
      EXPECT_EQ(px[0], 0);
      EXPECT_EQ(px[1], 255);
      EXPECT_EQ(px[2], 0);
    }
    for (size_t pad = 20; pad < 32; ++pad) EXPECT_EQ(memory[y * 32 + pad], 0xAB);
  }
  // Drawing the same size again reuses the kept rendition, so the count stays at 1; a new width
  // adds a second.
  ASSERT_TRUE(picture.drawToFill({memory.data(), 5, 2, 32}));
  EXPECT_EQ(picture.renditionsKept(), 1u);
  ASSERT_TRUE(picture.drawToFill({memory.data(), 2, 2, 32}));
  EXPECT_EQ(picture.renditionsKept(), 2u);

  // No drawing context over unusable memory.
  EXPECT_FALSE(picture.drawToFill({nullptr, 5, 2, 32}));
  // Rows of 16 bytes cannot hold the 20 bytes that 5 pixels need.
  EXPECT_FALSE(picture.drawToFill({memory.data(), 5, 2, 16}));
  EXPECT_FALSE(picture.drawToFill({memory.data(), 0, 2, 32}));
}

TEST(PngImageLoaderTest, LoadsPngsAndRefusesTheRest) {
  TempFile good;
  {
    const std::string png = writeTestPng(PNG_FORMAT_RGB, 2, 2, std::vector<uint8_t>(12, 9));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(good.path, std::ios::binary) << png;
  }
  TempFile bad;
  std::ofstream(bad.path) << "not a picture";
  PngImageLoader loader;
  EXPECT_NE(loader.loadImage({good.path}), nullptr);
  EXPECT_EQ(loader.lastError(), "");
  EXPECT_EQ(loader.loadImage({bad.path}), nullptr);
  EXPECT_NE(loader.lastError(), "");
  EXPECT_EQ(loader.loadImage({"/nonexistent.png"}), nullptr);
}

}  // namespace
}  // namespace camera::standin
