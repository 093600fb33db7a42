/*
 * Selects a face's names by trying the Macintosh, Windows and Unicode platforms in that order. The
 * first one with a usable family record decides both names, so a subfamily is never borrowed from
 * another platform. The choice points into the caller's records, which must outlive it.
 * ConvertedText then picks the decoder from the platform and encoding, relying on the filters here
 * to have accepted the record.
 */
#include "name_choice.h"

namespace faceprobe {
namespace {

constexpr std::uint16_t kMacEncodingRoman = 0;
constexpr std::uint16_t kWindowsEncodingUnicodeBmp = 1;
constexpr std::uint16_t kWindowsEncodingUnicodeFull = 10;
constexpr std::uint16_t kLanguageUsEnglish = 0x0409;

bool IsUsableMacintosh(const NameRecord& record) {
  return record.platform_id == kPlatformMacintosh && !record.bytes.empty() &&
         (record.encoding_id == kMacEncodingRoman || IsValidUtf8(record.bytes));
}

bool IsUsableUtf16(const NameRecord& record, std::uint16_t platform_id) {
  if (record.platform_id != platform_id || record.bytes.empty()) return false;
  if (platform_id == kPlatformWindows) {
    return record.encoding_id == kWindowsEncodingUnicodeBmp ||
           record.encoding_id == kWindowsEncodingUnicodeFull;
  }
  // Records of the Unicode platform pass whatever their encoding ID and are later decoded as
  // UTF-16.
  return true;
}

NameChoice ChooseMacintosh(std::span<const NameRecord> records) {
  NameChoice choice;
  for (const NameRecord& record : records) {
    if (!IsUsableMacintosh(record)) continue;
    if (record.name_id == kNameFamily) choice.family = &record;
    if (record.name_id == kNameSubfamily) choice.subfamily = &record;
  }
  return choice;
}

const NameRecord* ChooseUtf16Name(std::span<const NameRecord> records,
                                  std::uint16_t platform_id, std::uint16_t name_id) {
  const NameRecord* first = nullptr;
  for (const NameRecord& record : records) {
    if (record.name_id != name_id || !IsUsableUtf16(record, platform_id)) continue;
    // With languages 0x0407, 0x0409 in table order the second record is returned; with 0x0407,
    // 0x040C no record matches and the first is.
    if (record.language_id == kLanguageUsEnglish) return &record;
    if (first == nullptr) first = &record;
  }
  return first;
}

}  // namespace

NameChoice ChooseFaceNames(std::span<const NameRecord> records) {
  // A Macintosh subfamily without a family is dropped here, and the other platforms are tried.
  if (NameChoice mac = ChooseMacintosh(records); mac.family != nullptr) return mac;
  for (std::uint16_t platform_id : {kPlatformWindows, kPlatformUnicode}) {
    if (const NameRecord* family = ChooseUtf16Name(records, platform_id, kNameFamily)) {
      return {family, ChooseUtf16Name(records, platform_id, kNameSubfamily)};
    }
  }
  return {};
}

std::optional<std::string> ConvertedText(const NameRecord& record) {
  if (record.platform_id == kPlatformMacintosh) {
    if (record.encoding_id == kMacEncodingRoman && !IsAscii(record.bytes)) {
      return MacRomanToUtf8(record.bytes);
    }
    return std::nullopt;
  }
  return Utf16BeToUtf8(record.bytes);
}

}  // namespace faceprobe
