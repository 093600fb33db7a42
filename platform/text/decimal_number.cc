#include "text/decimal_number.h"

#include <locale.h>
#include <stdlib.h>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

#include <cmath>
#include <string>

namespace text {
namespace {

// The "C" locale, made once for the whole process and never changed.
locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips digits from `at`; returns how many, and whether one was not '0'.
std::size_t skipDigits(std::string_view text, std::size_t& at, bool& nonZero) {
  const std::size_t start = at;
  while (at < text.size() && isDigit(text[at])) {
    nonZero = nonZero || text[at] != '0';
    ++at;
  }
  return at - start;
}

}  // namespace

std::optional<double> parseDecimalNumber(std::string_view text) {
  std::size_t at = 0;
  bool nonZero = false;
  if (at < text.size() && text[at] == '-') ++at;
  std::size_t mantissaDigits = skipDigits(text, at, nonZero);
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissaDigits += skipDigits(text, at, nonZero);
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    bool exponentNonZero = false;
    if (skipDigits(text, at, exponentNonZero) == 0) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;

  // The text is now in the "C" locale's syntax, and the C library reads it
  // correctly rounded. Range errors are judged by the value alone (C
  // libraries differ in what they report for tiny values): infinity means
  // too large, zero from a non-zero mantissa too small.
  const std::string copy(text);
  const double value = strtod_l(copy.c_str(), nullptr, cLocale());
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0 && nonZero) return std::nullopt;
  return value;
}

}  // namespace text
