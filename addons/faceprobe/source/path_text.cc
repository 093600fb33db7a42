#include "path_text.h"

#include <cstdio>

namespace faceprobe {
namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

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
