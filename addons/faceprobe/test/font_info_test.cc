// Drives font_info_create and font_info_destroy over the fixture fonts; run
// under the address sanitizer, a leak or stray access on any path fails.
#include "font_info.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "temp_folder.h"

namespace {

const std::string kFixtures = FACEPROBE_FIXTURES_DIR;

std::string Text(const font_info_string& name) {
  if (name.data == nullptr) return "<none>";
  return std::string(name.data, name.len);
}

struct FontCase {
  const char* file;
  const char* family;  // "<none>" when the face has no family name
  const char* subfamily;
  bool italic;
  bool bold;
};

TEST(FontInfo, ReadsNamesAndStyleFlagsOfEachFixture) {
  const FontCase cases[] = {
      {"mac-only.ttf", "Probe Mac", "Bold Italic", true, true},
      {"mac-roman.ttf", "Caf\xC3\xA9 Cr\xC3\xA8me", "\xC3\x91ormal\xE2\x84\xA2", true, false},
      {"mac-later-wins.ttf", "Probe Deutsch", "Standard", false, false},
      {"mac-no-subfamily.ttf", "Probe Mac Family", "<none>", false, true},
      {"mac-nonroman-utf8.ttf", "\xE3\x83\x97\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\x96",
       "\xE6\xA8\x99\xE6\xBA\x96", false, false},
      {"mac-sjis-falls-back.ttf", "Probe Fallback", "Regular", false, false},
      {"windows-only.ttf", "Probe \xF0\x9D\x95\x8E", "Bold", false, true},
      {"windows-first-language.ttf", "Probe Deutsch", "Normal", false, false},
      {"unicode-only.ttf", "Probe Unicode", "Odd\xEF\xBF\xBD!\xEF\xBF\xBD", true, true},
      {"collection.ttc", "Probe First", "Regular", false, false},
      {"web-font.woff2", "Probe Web", "Italic", true, false},
      {"no-family.ttf", "<none>", "<none>", false, false},
      {"bitmap.bdf", "<none>", "<none>", false, false},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.file);
    font_info* info = font_info_create((kFixtures + "/" + c.file).c_str());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Text(info->family_name), c.family);
    EXPECT_EQ(Text(info->subfamily_name), c.subfamily);
    if (info->family_name.data == nullptr) {
      EXPECT_EQ(info->family_name.len, 0u);
    }
    if (info->subfamily_name.data == nullptr) {
      EXPECT_EQ(info->subfamily_name.len, 0u);
    }
    EXPECT_EQ(info->italic, c.italic);
    EXPECT_EQ(info->bold, c.bold);
    font_info_destroy(info);
  }
}

TEST(FontInfo, GivesNullForWhatFreeTypeCannotOpen) {
  const std::string cases[] = {
      kFixtures + "/missing.ttf",
      kFixtures + "/not-a-font.ttf",
      kFixtures + "/truncated.ttf",
      // FreeType refuses the font it unpacks from this file; nothing of the
      // unpacking may be left behind.
      kFixtures + "/broken-inside.woff2",
      kFixtures,  // a directory
      "",
  };
  for (const std::string& path : cases) {
    EXPECT_EQ(font_info_create(path.c_str()), nullptr) << path;
  }
  EXPECT_EQ(font_info_create(nullptr), nullptr);
}

TEST(FontInfo, DestroyIgnoresNull) { font_info_destroy(nullptr); }

TEST(FontInfo, ResultsAreIndependentOfEachOther) {
  // Each call has its own library and face: one result outlives another's
  // release, converted text included.
  font_info* roman = font_info_create((kFixtures + "/mac-roman.ttf").c_str());
  font_info* windows = font_info_create((kFixtures + "/windows-only.ttf").c_str());
  ASSERT_NE(roman, nullptr);
  ASSERT_NE(windows, nullptr);
  font_info_destroy(roman);
  EXPECT_EQ(Text(windows->family_name), "Probe \xF0\x9D\x95\x8E");
  EXPECT_EQ(Text(windows->subfamily_name), "Bold");
  font_info_destroy(windows);
}

// The peak resident memory of this process so far, in bytes.
std::uint64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
#if defined(__linux__)
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // Linux counts in KiB
#else
  return static_cast<std::uint64_t>(usage.ru_maxrss);  // macOS in bytes
#endif
}

// A copy of an SFNT font with one table's directory record changed.
std::string WithTableRecord(std::string font, const char* tag, std::uint32_t offset,
                            std::uint32_t length) {
  const auto u16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(font[at]) << 8 |
                                    static_cast<unsigned char>(font[at + 1]));
  };
  const auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) font[at + i] = static_cast<char>(value >> (24 - 8 * i));
  };
  for (std::size_t record = 12; record < 12 + 16 * u16(4); record += 16) {
    if (font.compare(record, 4, tag) == 0) {
      put32(record + 8, offset);
      put32(record + 12, length);
      return font;
    }
  }
  ADD_FAILURE() << "no " << tag << " table";
  return font;
}

using SparseFontTest = faceprobe::TempFolderTest;

// Fonts of a few hundred bytes made gigabytes long by a hole, their tables
// claiming what the hole holds: they cost what their data costs, not what
// their tables claim.
TEST_F(SparseFontTest, TablesOverHolesCostWhatTheFileHolds) {
  std::ifstream in(kFixtures + "/mac-only.ttf", std::ios::binary);
  const std::string font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(font.size(), 12u);
  constexpr std::uint32_t kTableAt = 2'000'000'000;
  constexpr std::uint32_t kTableLength = 2'200'000'000;
  struct Case {
    const char* file;
    std::string bytes;
    std::uint64_t size;
    const char* family;  // nullptr: FreeType cannot open it
  };
  const Case cases[] = {
      // The character map starts among the font's own bytes and runs on
      // for gigabytes.
      {"long-cmap.ttf", WithTableRecord(font, "cmap", 12, kTableLength), 12ull + kTableLength,
       "Probe Mac"},
      // The character map lies gigabytes beyond the data.
      {"far-cmap.ttf", WithTableRecord(font, "cmap", kTableAt, kTableLength),
       std::uint64_t{kTableAt} + kTableLength, "Probe Mac"},
      // A Type 1 font, which FreeType reads whole.
      {"type1.pfa", "%!PS-AdobeFont-1.0: Probe 001.000\n/FontName /Probe def\n", 4ull << 30,
       nullptr},
      // A web font, which is read whole before FreeType sees it.
      {"web.woff2", "wOF2", 4ull << 30, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (dir_ / c.file).string();
    if (!WriteSparse(path, {{0, c.bytes}}, c.size)) {
      GTEST_SKIP() << "the temporary directory's file system keeps no holes";
    }
    const std::uint64_t before = PeakResidentBytes();
    font_info* info = font_info_create(path.c_str());
    EXPECT_LT(PeakResidentBytes() - before, std::uint64_t{512} << 20);
    if (c.family == nullptr) {
      EXPECT_EQ(info, nullptr);
    } else {
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(Text(info->family_name), c.family);
    }
    font_info_destroy(info);
    std::filesystem::remove(path);
  }
}

}  // namespace
