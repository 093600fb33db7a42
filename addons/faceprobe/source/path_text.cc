/*
 * Turns a UTF-16 path into UTF-8, either exact or with control characters escaped for display.
 * Both functions use the same code point walk and differ over unpaired surrogates: Utf8Path
 * rejects the whole path, while PrintablePath writes an escape and always returns text.
 */
#include "path_text.h"

#include <cstdio>

#include "unicode.h"

namespace faceprobe {
namespace {

// Walks the string code point by code point; an unpaired surrogate comes as
// itself, with unpaired set.
template <typename Visit>
void ForEachCodePoint(std::u16string_view text, Visit visit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      visit(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00), false);
      ++i;
    } else {
      visit(unit, IsHighSurrogate(unit) || IsLowSurrogate(unit));
    }
  }
}

void AppendEscape(std::string& out, const char* format, unsigned value) {
  // The longest escape used here, a backslash, u and four hex digits, takes seven bytes with its
  // NUL.
  char escape[8];
  std::snprintf(escape, sizeof escape, format, value);
  out += escape;
}

}  // namespace

std::optional<std::string> Utf8Path(std::u16string_view path) {
  std::string utf8;
  utf8.reserve(path.size());
  bool valid = true;
  ForEachCodePoint(path, [&](char32_t c, bool unpaired) {
    // The walk cannot stop early, so the flag is kept and the text built so far is discarded
    // afterwards.
    if (unpaired) valid = false;
    AppendUtf8(utf8, c);
  });
  if (!valid) return std::nullopt;
  return utf8;
}

std::string PrintablePath(std::u16string_view path) {
  std::string out;
  out.reserve(path.size());
  ForEachCodePoint(path, [&](char32_t c, bool unpaired) {
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      AppendEscape(out, "\\x%02x", static_cast<unsigned>(c));
    } else if ((c >= 0x80 && c <= 0x9F) || unpaired) {
      AppendEscape(out, "\\u%04x", static_cast<unsigned>(c));
    } else {
      AppendUtf8(out, c);
    }
  });
  return out;
}

}  // namespace faceprobe
