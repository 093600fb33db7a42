/*
 * Builds a JSON object as text in one growing string. A JsonLine starts with the opening brace;
 * each value-adding call goes through key, which writes the comma, the escaped name and the colon,
 * and then appends its value. Names and string values pass through appendJsonString, which copies
 * whole UTF-8 sequences as they are. Names are not checked for duplicates.
 */
#include "json_line.h"

#include <cmath>
#include <cstdio>

namespace lensbridge::sim {
namespace {

// Length of the valid UTF-8 sequence at `s[i]`, or 0.
size_t utf8Length(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  size_t length = 0;
  // Smallest code point that needs this many bytes; longer spellings of smaller ones are refused,
  // as C0 80 (code 0, below 0x80).
  uint32_t min = 0;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) {
    length = 2;
    min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3;
    min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  // Keeps the payload bits of the lead byte. E2 82 AC has length 3, so the mask is 0x0F and the
  // code grows 0x2, 0x82, 0x20AC.
  uint32_t code = c & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
      ++i;
      continue;
    }
    const size_t length = utf8Length(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Steps over one byte only, so a valid sequence right after a bad byte is still found.
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  out += '"';
}

void JsonLine::key(std::string_view name) {
  if (!first_) text_ += ',';
  first_ = false;
  appendJsonString(text_, name);
  text_ += ':';
}

JsonLine& JsonLine::field(std::string_view name, std::string_view value) {
  key(name);
  appendJsonString(text_, value);
  return *this;
}

JsonLine& JsonLine::field(std::string_view name, uint64_t value) {
  key(name);
  text_ += std::to_string(value);
  return *this;
}

JsonLine& JsonLine::field(std::string_view name, int64_t value) {
  key(name);
  text_ += std::to_string(value);
  return *this;
}

JsonLine& JsonLine::field(std::string_view name, bool value) {
  key(name);
  text_ += value ? "true" : "false";
  return *this;
}

JsonLine& JsonLine::number(std::string_view name, std::optional<double> value, int decimals) {
  key(name);
  // JSON has no spelling for NaN or infinity.
  if (!value || !std::isfinite(*value)) {
    text_ += "null";
    return *this;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, *value);
  text_ += buffer;
  return *this;
}

// Nothing is escaped or checked here: a malformed `json` makes the whole line malformed.
JsonLine& JsonLine::raw(std::string_view name, std::string_view json) {
  key(name);
  text_.append(json);
  return *this;
}

}  // namespace lensbridge::sim
