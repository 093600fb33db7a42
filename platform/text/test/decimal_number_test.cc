/*
 * Checks parseDecimalNumber in three ways: against a fixed table of accepted and refused texts,
 * against std::from_chars for values that are hard to round, and under a locale with a decimal
 * comma. The first two tests only parse. The last changes the process-wide LC_NUMERIC setting, so
 * it must put it back before it ends.
 */
#include "text/decimal_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <optional>
#include <string>

namespace {

struct Case {
  const char* text;
  // Nullopt means the parser must refuse the text.
  std::optional<double> expected;
};

// "0e999" is accepted because its mantissa has only zeros, while "1e-999" also comes out as 0 but
// has a non-zero digit, so it is refused.
const Case kCases[] = {
    {"0", 0.0},
    {"2", 2.0},
    {"0.5", 0.5},
    {".5", 0.5},
    {"5.", 5.0},
    {"-2.25", -2.25},
    {"1e-1", 0.1},
    {"1E3", 1000.0},
    {"2.5e+2", 250.0},
    {"0.1", 0.1},
    {"000.000", 0.0},
    {"0e999", 0.0},
    {"1.7976931348623157e308", 1.7976931348623157e308},
    {"4.9406564584124654e-324", 4.9406564584124654e-324},  // the smallest subnormal
    // not numbers written in full
    {"", std::nullopt},
    {"-", std::nullopt},
    {".", std::nullopt},
    {"+1", std::nullopt},
    {" 1", std::nullopt},
    {"1 ", std::nullopt},
    {"1,5", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"e5", std::nullopt},
    {"0x10", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"1.2.3", std::nullopt},
    // out of range
    {"1e999", std::nullopt},
    {"-1e999", std::nullopt},
    {"1e-999", std::nullopt},
};

TEST(DecimalNumber, ReadsNumbersWrittenInFullAndNothingElse) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    const auto value = text::parseDecimalNumber(c.text);
    // Stops the test on a mismatch, so *value below is never read from an empty optional.
    ASSERT_EQ(value.has_value(), c.expected.has_value());
    if (c.expected) {
      EXPECT_EQ(*value, *c.expected);
    }
  }
}

// Same bits as std::from_chars where both accept the text (this C++ library
// has it), for values that need correct rounding.
TEST(DecimalNumber, RoundsLikeFromChars) {
  // 9007199254740993 is 2^53 + 1, halfway between two doubles; the tie goes to the even one,
  // 9007199254740992.
  for (const char* t : {"0.1", "0.3", "2.2250738585072014e-308", "123456789.123456789", "9007199254740993",
                        "4.9406564584124654e-324", "-0.000001"}) {
    SCOPED_TRACE(t);
    const std::string s(t);
    double expected = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), expected);
    ASSERT_EQ(error, std::errc());
    const auto value = text::parseDecimalNumber(s);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, expected);
  }
}

// A process whose C locale writes numbers with a decimal comma still reads
// "0.5" as one half.
TEST(DecimalNumber, IgnoresTheProcessLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because later setlocale calls may overwrite the string that `previous` points to.
  const std::string saved = previous ? previous : "C";
  bool commaLocale = false;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
    if (std::setlocale(LC_NUMERIC, name)) {
      commaLocale = true;
      break;
    }
  }
  // Parsed while the comma locale is still set; a plain strtod would stop at the '.' and give 0.
  const auto half = text::parseDecimalNumber("0.5");
  const auto comma = text::parseDecimalNumber("0,5");
  // Restored before GTEST_SKIP, which returns from the test.
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!commaLocale) GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(half, 0.5);
  EXPECT_EQ(comma, std::nullopt);
}

}  // namespace
