/*
 * Parses UUID text strictly, with no trimming or braces, into 16 bytes in text order.
 */
#include "UuidText.h"

namespace lensbridge {
namespace {

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isHyphenPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

std::optional<camera::Uuid> parseUuid(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  camera::Uuid uuid;
  // Counts hex digits only, not hyphens: 36 characters less 4 hyphens give 32 digits, so the byte
  // index stays within 0 to 15.
  size_t nibble = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (isHyphenPosition(i)) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const int value = hexDigitValue(text[i]);
    if (value < 0) return std::nullopt;
    auto& byte = uuid.bytes[nibble / 2];
    // The high digit overwrites the byte and the low one is merged in: "3f" gives 0x30, then 0x3f.
    byte = static_cast<uint8_t>(nibble % 2 == 0 ? value << 4 : byte | value);
    ++nibble;
  }
  return uuid;
}

}  // namespace lensbridge
