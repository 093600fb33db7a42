/*
 * Checks which naming-table records supply a face's family and subfamily names, and which stored
 * texts need converting to UTF-8. The first test turns each row's descriptions into records that
 * borrow the row's bytes, lets ChooseFaceNames pick, and compares the picks by their text. Row
 * order stands for table order, and several expectations depend on it. The second test hands
 * single records to ConvertedText.
 */
#include "name_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace faceprobe {
namespace {

using namespace std::string_literals;

// A record description; its text is what the record holds, and doubles as
// the tag by which the chosen record is recognised.
struct Rec {
  // Encoding and language are numbered per platform, so encoding 1 on Macintosh and encoding 1 on
  // Windows are unrelated. The rows initialise these four fields by position, so their order must
  // not change.
  std::uint16_t platform, encoding, language, name_id;
  std::string text;
};

constexpr std::uint16_t kMac = kPlatformMacintosh, kWin = kPlatformWindows,
                        kUni = kPlatformUnicode;
constexpr std::uint16_t kFam = kNameFamily, kSub = kNameSubfamily;

struct ChoiceCase {
  const char* what;
  std::vector<Rec> records;
  std::optional<std::string> family;     // text of the chosen record
  std::optional<std::string> subfamily;
};

// The record r describes; its bytes point into r.text.
NameRecord RecordOf(const Rec& r) {
  // The length comes from the string and not from a terminator, so UTF-16BE text with zero bytes
  // arrives whole. The record owns nothing: r must outlive it.
  return {r.platform, r.encoding, r.language, r.name_id,
          {reinterpret_cast<const std::uint8_t*>(r.text.data()), r.text.size()}};
}

// No record becomes nullopt and not an empty string, so a row can tell "nothing chosen" from "a
// record with empty text chosen".
std::optional<std::string> TextOf(const NameRecord* record) {
  if (record == nullptr) return std::nullopt;
  return std::string(record->bytes.begin(), record->bytes.end());
}

TEST(ChooseFaceNames, TakesBothNamesFromOnePlatformByItsRules) {
  // A usable family name decides the platform, and the subfamily then comes from that platform or
  // from nowhere. In the row with the unusable Macintosh family, 0x83 cannot start a UTF-8
  // sequence, so the family is rejected and the good "ms" is dropped with it, giving "wf" and
  // "ws". Within Windows the two names are picked separately: without 0x0409 the first family is
  // "wf-de" while the first subfamily is "ws-fr".
  const ChoiceCase cases[] = {
      {"Macintosh only", {{kMac, 0, 0, kFam, "mf"}, {kMac, 0, 0, kSub, "ms"}}, "mf", "ms"},
      {"the last Macintosh record wins",
       {{kMac, 0, 0, kFam, "mf-en"}, {kMac, 0, 0, kSub, "ms-en"},
        {kMac, 0, 2, kFam, "mf-de"}, {kMac, 0, 2, kSub, "ms-de"}},
       "mf-de", "ms-de"},
      {"Macintosh is preferred over Windows",
       {{kMac, 0, 0, kFam, "mf"}, {kMac, 0, 0, kSub, "ms"},
        {kWin, 1, 0x0409, kFam, "wf"}, {kWin, 1, 0x0409, kSub, "ws"}},
       "mf", "ms"},
      {"a Macintosh family without subfamily does not borrow the Windows one",
       {{kMac, 0, 0, kFam, "mf"}, {kWin, 1, 0x0409, kFam, "wf"}, {kWin, 1, 0x0409, kSub, "ws"}},
       "mf", std::nullopt},
      {"a non-Roman Macintosh record counts when it is UTF-8",
       {{kMac, 0, 0, kFam, "roman"}, {kMac, 1, 11, kFam, "\xE6\xA8\x99"}},
       "\xE6\xA8\x99", std::nullopt},
      {"a non-Roman Macintosh record that is not UTF-8 does not count",
       {{kMac, 0, 0, kFam, "roman"}, {kMac, 1, 11, kFam, "\x83\x76"}}, "roman", std::nullopt},
      {"an unusable Macintosh family sends both names to Windows",
       {{kMac, 1, 11, kFam, "\x83\x76"}, {kMac, 0, 0, kSub, "ms"},
        {kWin, 1, 0x0409, kFam, "wf"}, {kWin, 1, 0x0409, kSub, "ws"}},
       "wf", "ws"},
      {"an empty Macintosh family does not count",
       {{kMac, 0, 0, kFam, ""}, {kMac, 0, 0, kSub, "ms"}, {kWin, 1, 0x0409, kFam, "wf"}},
       "wf", std::nullopt},
      {"Windows prefers US English over earlier languages",
       {{kWin, 1, 0x0407, kFam, "wf-de"}, {kWin, 1, 0x0407, kSub, "ws-de"},
        {kWin, 1, 0x0409, kFam, "wf-en"}, {kWin, 1, 0x0409, kSub, "ws-en"},
        {kWin, 1, 0x0809, kFam, "wf-gb"}},
       "wf-en", "ws-en"},
      {"Windows without US English takes the first in table order",
       {{kWin, 1, 0x0407, kFam, "wf-de"}, {kWin, 1, 0x040C, kFam, "wf-fr"},
        {kWin, 1, 0x040C, kSub, "ws-fr"}},
       "wf-de", "ws-fr"},
      {"Windows picks each name on its own",
       {{kWin, 1, 0x0407, kSub, "ws-de"}, {kWin, 1, 0x0409, kFam, "wf-en"}}, "wf-en", "ws-de"},
      {"Windows full-repertoire encoding counts, symbol encoding does not",
       {{kWin, 0, 0x0409, kFam, "symbol"}, {kWin, 10, 0x0409, kFam, "full"}}, "full",
       std::nullopt},
      {"Unicode platform when Windows has no family",
       {{kUni, 3, 0, kFam, "uf"}, {kUni, 3, 0, kSub, "us"}, {kWin, 1, 0x0409, kSub, "ws"}},
       "uf", "us"},
      {"Unicode platform takes the first record",
       {{kUni, 3, 0, kFam, "uf-1"}, {kUni, 4, 0, kFam, "uf-2"}}, "uf-1", std::nullopt},
      {"no family name anywhere gives neither name",
       {{kMac, 0, 0, kSub, "ms"}, {kWin, 1, 0x0409, kSub, "ws"}, {kWin, 1, 0x0409, 4, "full"}},
       std::nullopt, std::nullopt},
      {"no records", {}, std::nullopt, std::nullopt},
  };
  for (const ChoiceCase& c : cases) {
    std::vector<NameRecord> records;
    // The loop must go by reference: records made from a copy of the row would point into a string
    // that is gone after the iteration.
    for (const Rec& r : c.records) records.push_back(RecordOf(r));
    const NameChoice choice = ChooseFaceNames(records);
    EXPECT_EQ(TextOf(choice.family), c.family) << c.what;
    EXPECT_EQ(TextOf(choice.subfamily), c.subfamily) << c.what;
  }
}

TEST(ConvertedText, ConvertsOnlyWhatIsNotUtf8AlreadyAsStored) {
  const struct {
    const char* what;
    Rec record;
    // nullopt means the stored bytes serve as they are, which differs from a conversion that
    // yields empty text.
    std::optional<std::string> converted;
  } cases[] = {
      {"ASCII Roman stays as stored", {kMac, 0, 0, kFam, "Probe"}, std::nullopt},
      {"Roman above 0x7F is decoded", {kMac, 0, 0, kFam, "\x8E"}, "\xC3\xA9"},
      {"accepted non-Roman Macintosh stays as stored", {kMac, 1, 11, kFam, "\xE6\xA8\x99"},
       std::nullopt},
      {"Windows is decoded from UTF-16BE", {kWin, 1, 0x0409, kFam, "\0P"s}, "P"},
      {"Unicode is decoded from UTF-16BE", {kUni, 3, 0, kFam, "\x00\xE9"s}, "\xC3\xA9"},
  };
  for (const auto& c : cases) {
    // The record borrows from the row in cases, which outlives the call.
    EXPECT_EQ(ConvertedText(RecordOf(c.record)), c.converted) << c.what;
  }
}

}  // namespace
}  // namespace faceprobe
