/*
 * Pins the exact text of the JSON output: first a whole object built by chained calls, then the
 * escaping of single strings through appendJsonString alone.
 */
#include "json_line.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lensbridge::sim {
namespace {

TEST(JsonLineTest, WritesFieldsInOrder) {
  // The largest uint64_t must keep its every digit, which a double could not hold. A missing
  // number and a NaN both become null, as JSON has no NaN.
  const std::string line = JsonLine()
                               .number("t", 1.5, 6)
                               .field("ev", "frame")
                               .field("host_ns", uint64_t{18446744073709551615u})
                               .field("index", int64_t{-2})
                               .field("ok", true)
                               .number("p99", std::nullopt, 1)
                               .number("nan", std::nan(""), 1)
                               .raw("answer", "{}")
                               .str();
  EXPECT_EQ(line,
            R"({"t":1.500000,"ev":"frame","host_ns":18446744073709551615,"index":-2,"ok":true,)"
            R"("p99":null,"nan":null,"answer":{}})");
  EXPECT_EQ(JsonLine().str(), "{}");
}

TEST(JsonLineTest, EscapesStrings) {
  struct Case {
    std::string text;
    std::string json;
  };
  // The length 9 keeps the NUL inside the string; a bare literal would end there. Each byte of a
  // broken sequence becomes its own U+FFFD: two for the cut one, three for the surrogate.
  const Case cases[] = {
      {"Invalid index", R"("Invalid index")"},
      {"quote \" backslash \\", R"("quote \" backslash \\")"},
      {"line\nfeed\ttab\r", R"("line\nfeed\ttab\r")"},
      {std::string("nul\0bell\a", 9), R"("nul\u0000bell\u0007")"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},  // UTF-8 kept
      {"bad \xFF byte", "\"bad \xEF\xBF\xBD byte\""},                  // not UTF-8: U+FFFD
      {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"surrogate \xED\xA0\x80", "\"surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    std::string out;
    appendJsonString(out, c.text);
    EXPECT_EQ(out, c.json);
  }
}

}  // namespace
}  // namespace lensbridge::sim
