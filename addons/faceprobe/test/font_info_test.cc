// Drives font_info_create and font_info_destroy over the fixture fonts; run
// under the address sanitizer, a leak or stray access on any path fails.
#include "font_info.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
