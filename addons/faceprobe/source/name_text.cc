/*
 * Checks and converts the raw bytes of font names. The checks tell whether bytes can be used as
 * they stand; the converters decode code points one at a time and append each with AppendUtf8.
 * Converting has no failure result: malformed UTF-16 turns into replacement characters. No state
 * is kept between calls.
 */
#include "name_text.h"

#include <array>

#include "unicode.h"

namespace faceprobe {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Code points of Macintosh Roman bytes 0x80-0xFF (Apple's current table:
// 0xDB is the euro sign, 0xF0 the Apple logo in the private use area).
constexpr std::array<char16_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // F8
};

}  // namespace

bool IsAscii(Bytes bytes) {
  for (std::uint8_t b : bytes) {
    if (b >= 0x80) return false;
  }
  return true;
}

bool IsValidUtf8(Bytes bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    char32_t c;
    // The smallest code point that needs this length; a decoded value below it is an overlong
    // form.
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
      return false;  // continuation byte, overlong lead (C0, C1) or F5-FF
    }
    // Comparing with the bytes left keeps the loop below from reading past the end of a truncated
    // sequence.
    if (n - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const std::uint8_t next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    // E2 82 AC builds 0x2, 0x82, then 0x20AC, which passes. E0 80 80 gives 0, below 0x800, and F4
    // 90 80 80 gives 0x110000; both are rejected.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string MacRomanToUtf8(Bytes bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    AppendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{kMacRomanHigh[b - 0x80]});
  }
  return out;
}

std::string Utf16BeToUtf8(Bytes bytes) {
  std::string out;
  // A two-byte unit becomes at most three bytes of UTF-8, and a surrogate pair four. The extra 3
  // leaves room for the replacement of an odd last byte.
  out.reserve(bytes.size() * 3 / 2 + 3);
  const std::size_t units = bytes.size() / 2;
  auto unit_at = [&](std::size_t k) -> char32_t {
    return static_cast<char32_t>((bytes[2 * k] << 8) | bytes[2 * k + 1]);
  };
  for (std::size_t k = 0; k < units; ++k) {
    const char32_t unit = unit_at(k);
    if (IsHighSurrogate(unit) && k + 1 < units && IsLowSurrogate(unit_at(k + 1))) {
      // Advancing k consumes the low half, so the loop does not meet it again as unpaired. D83D
      // DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      const char32_t low = unit_at(++k);
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      // Only this one unit is replaced; the unit after it is decoded in its own right.
      AppendUtf8(out, kReplacementCharacter);
    } else {
      AppendUtf8(out, unit);
    }
  }
  if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacementCharacter);
  return out;
}

}  // namespace faceprobe
