/*
 * Checks the byte-level text routines: UTF-16BE and Mac Roman to UTF-8, and the test for
 * well-formed UTF-8. Inputs are written as string literals, turned into byte vectors and compared
 * with the exact bytes expected. The sweep over the high Mac Roman bytes also uses IsValidUtf8 and
 * IsAscii, so a fault in those shows up there too.
 */
#include "name_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace faceprobe {
namespace {

using namespace std::string_literals;

std::vector<std::uint8_t> BytesOf(const std::string& s) { return {s.begin(), s.end()}; }

struct Utf16Case {
  const char* what;
  std::string utf16be;
  std::string utf8;
};

TEST(Utf16BeToUtf8, DecodesUnitsAndReplacesBrokenSurrogates) {
  // D8 35 DD 4E gives 0x10000 + (0x35 << 10) + 0x14E = U+1D54E. A broken high surrogate must not
  // swallow the unit after it: in D800 D835 DD4E the first becomes U+FFFD and the other two still
  // pair. The s suffix keeps embedded zero bytes, at which a plain literal would end.
  const Utf16Case cases[] = {
      {"empty", ""s, ""s},
      {"ASCII", "\0A\0b"s, "Ab"s},
      {"two- and three-byte forms", "\x00\xE9\x4E\x2D"s, "\xC3\xA9\xE4\xB8\xAD"s},
      {"NUL is kept", "\0a\0\0\0b"s, "a\0b"s},
      {"surrogate pair", "\xD8\x35\xDD\x4E"s, "\xF0\x9D\x95\x8E"s},
      {"highest code point", "\xDB\xFF\xDF\xFF"s, "\xF4\x8F\xBF\xBF"s},
      {"high surrogate at the end", "\0a\xD8\x00"s, "a\xEF\xBF\xBD"s},
      {"high surrogate before a non-surrogate", "\xD8\x00\0a"s, "\xEF\xBF\xBD" "a"s},
      {"two high surrogates then a low", "\xD8\x00\xD8\x35\xDD\x4E"s,
       "\xEF\xBF\xBD\xF0\x9D\x95\x8E"s},
      {"lone low surrogate", "\xDC\x01\0!"s, "\xEF\xBF\xBD!"s},
      {"dangling odd byte", "\0a\0"s, "a\xEF\xBF\xBD"s},
  };
  for (const Utf16Case& c : cases) {
    const auto bytes = BytesOf(c.utf16be);
    EXPECT_EQ(Utf16BeToUtf8(bytes), c.utf8) << c.what;
  }
}

TEST(MacRomanToUtf8, MapsAsciiUnchangedAndHighBytesThroughTheTable) {
  const struct {
    std::string roman;
    std::string utf8;
  } cases[] = {
      {"Probe 1", "Probe 1"},
      {"Caf\x8E Cr\x8Fme", "Caf\xC3\xA9 Cr\xC3\xA8me"},  // é è
      {"\x80\xA5\xAA\xDB"s, "\xC3\x84\xE2\x80\xA2\xE2\x84\xA2\xE2\x82\xAC"s},  // Ä • ™ €
      {"\xCA\xDE\xF0\xFF"s, "\xC2\xA0\xEF\xAC\x81\xEF\xA3\xBF\xCB\x87"s},  // nbsp ﬁ Apple ˇ
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MacRomanToUtf8(BytesOf(c.roman)), c.utf8) << c.roman;
  }
}

TEST(MacRomanToUtf8, EveryHighByteBecomesOneDistinctNonAsciiCharacter) {
  std::set<std::string> seen;
  // The counter is an int because an eight-bit one would wrap from 0xFF to 0 and the loop would
  // not end.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::vector<std::uint8_t> byte = {static_cast<std::uint8_t>(b)};
    const std::string text = MacRomanToUtf8(byte);
    const std::vector<std::uint8_t> utf8(text.begin(), text.end());
    EXPECT_TRUE(IsValidUtf8(utf8)) << b;
    EXPECT_FALSE(IsAscii(utf8)) << b;
    // insert reports false in second when the text is already in the set, which means two bytes
    // map to one character.
    EXPECT_TRUE(seen.insert(text).second) << "byte " << b << " repeats a character";
  }
}

TEST(IsValidUtf8, AcceptsWellFormedTextOnly) {
  // The limits are tested from both sides: F4 8F BF BF is U+10FFFF, and F4 90 80 80 would be
  // 0x110000. C0 AF spells "/" in two bytes instead of one. "\xC3" "A" is split because A would
  // otherwise count as a hex digit of the escape.
  const struct {
    const char* what;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"empty", "", true},
      {"ASCII", "Probe", true},
      {"two, three and four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9D\x95\x8E"s, true},
      {"last code point", "\xF4\x8F\xBF\xBF"s, true},
      {"stray continuation byte", "a\x80", false},
      {"overlong two-byte form", "\xC0\xAF"s, false},
      {"overlong three-byte form", "\xE0\x80\xAF"s, false},
      {"overlong four-byte form", "\xF0\x80\x80\xAF"s, false},
      {"encoded surrogate", "\xED\xA0\x80"s, false},
      {"above U+10FFFF", "\xF4\x90\x80\x80"s, false},
      {"F5 lead byte", "\xF5\x80\x80\x80"s, false},
      {"truncated sequence", "\xE4\xB8"s, false},
      {"lead followed by ASCII", "\xC3" "A", false},
      {"Shift-JIS", "\x83\x76\x83\x8D"s, false},
      {"Mac Roman", "Caf\x8E", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtf8(BytesOf(c.bytes)), c.valid) << c.what;
  }
}

}  // namespace
}  // namespace faceprobe
