// Decoding of naming-table strings to UTF-8.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace faceprobe {

using Bytes = std::span<const std::uint8_t>;

// True when every byte is below 0x80.
bool IsAscii(Bytes bytes);

// True when the bytes are well-formed UTF-8: shortest forms only, no
// surrogate code points, nothing above U+10FFFF.
bool IsValidUtf8(Bytes bytes);

// Macintosh Roman (Macintosh platform, encoding 0) to UTF-8.
std::string MacRomanToUtf8(Bytes bytes);

// UTF-16 big-endian (Windows and Unicode platforms) to UTF-8. Surrogate
// pairs are joined; an unpaired surrogate or a dangling odd byte becomes
// U+FFFD.
std::string Utf16BeToUtf8(Bytes bytes);

}  // namespace faceprobe
