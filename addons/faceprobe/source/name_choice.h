// Which naming-table records name a face's family and subfamily, and how
// their bytes become UTF-8 text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "name_text.h"

namespace faceprobe {

enum PlatformId : std::uint16_t {
  kPlatformUnicode = 0,
  kPlatformMacintosh = 1,
  kPlatformWindows = 3,
};

enum NameId : std::uint16_t {
  kNameFamily = 1,
  kNameSubfamily = 2,
};

// One record of a face's naming table, its bytes as stored in the font.
struct NameRecord {
  std::uint16_t platform_id = 0;
  std::uint16_t encoding_id = 0;
  std::uint16_t language_id = 0;
  std::uint16_t name_id = 0;
  Bytes bytes;
};

// The chosen records; null where the face has no usable one.
struct NameChoice {
  const NameRecord* family = nullptr;
  const NameRecord* subfamily = nullptr;
};

// Picks the family and subfamily records, both from one platform:
//  - Macintosh, when it has a usable family name: the last usable record of
//    each name in table order. Roman records are usable; records of other
//    encodings only when their bytes are valid UTF-8.
//  - else Windows (Unicode BMP or full repertoire encodings), when it has a
//    family name: for each name the first US English (0x0409) record, else
//    the first in table order;
//  - else the Unicode platform, chosen the same way as Windows.
// Empty records never count.
NameChoice ChooseFaceNames(std::span<const NameRecord> records);

// The record's text as UTF-8 when its bytes must be converted, or nullopt
// when the bytes already are that text (ASCII Roman, or a non-Roman
// Macintosh record that was accepted as UTF-8).
std::optional<std::string> ConvertedText(const NameRecord& record);

}  // namespace faceprobe
