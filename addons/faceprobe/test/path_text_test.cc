/*
 * Checks both conversions of UTF-16 paths with the same kinds of input. Utf8Path must refuse a
 * string with an unpaired surrogate, while PrintablePath must still produce text for it, with the
 * surrogate escaped.
 */
#include "path_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace faceprobe {
namespace {

TEST(Utf8Path, ConvertsWellFormedStringsAndRejectsUnpairedSurrogates) {
  struct Case {
    const char* what;
    std::u16string path;
    std::optional<std::string> utf8;
  };
  const Case cases[] = {
      {"ASCII", u"/fonts/a.ttf", "/fonts/a.ttf"},
      {"BMP text", u"/f\u00f6nt \u2713 \u5b57", "/f\xC3\xB6nt \xE2\x9C\x93 \xE5\xAD\x97"},
      {"a surrogate pair", u"/\U0001D54E.ttf", "/\xF0\x9D\x95\x8E.ttf"},
      {"a real U+FFFD", u"/\uFFFD", "/\xEF\xBF\xBD"},
      {"empty", u"", ""},
      {"high surrogate at the end", u"/a\xD83D", std::nullopt},
      {"lone low surrogate", u"/\xDE00.ttf", std::nullopt},
      {"high surrogate before a letter", u"/\xD83Dx", std::nullopt},
      {"pair in the wrong order", u"/\xDE00\xD83D", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Path(c.path), c.utf8) << c.what;
  }
}

TEST(PrintablePath, EscapesControlCharactersAndUnpairedSurrogatesOnly) {
  struct Case {
    std::u16string path;
    std::string printed;
  };
  // The explicit length 4 keeps the zero in "/a\0b"; without it the string would end after "/a".
  const Case cases[] = {
      {u"/usr/share/fonts/a b.ttf", "/usr/share/fonts/a b.ttf"},
      {u"C:\\fonts\\n.ttf", "C:\\fonts\\n.ttf"},  // backslashes stay as they are
      {u"/f\u00f6nt \U0001D54E", "/f\xC3\xB6nt \xF0\x9D\x95\x8E"},
      {u"/a\nfaceprobe: forged", "/a\\nfaceprobe: forged"},
      {u"\t\r", "\\t\\r"},
      {std::u16string(u"/a\0b", 4), "/a\\x00b"},
      {u"\x1b[31m\x7f", "\\x1b[31m\\x7f"},
      {u"/\u0085\u009b", "/\\u0085\\u009b"},
      {u"/\xD83D.ttf", "/\\ud83d.ttf"},
      {u"/\xDE00\xD83D", "/\\ude00\\ud83d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrintablePath(c.path), c.printed) << c.printed;
  }
}

}  // namespace
}  // namespace faceprobe
