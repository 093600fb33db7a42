/*
 * Checks the table that turns key names into codes and the global state that tracks held modifier
 * keys. Both are globals filled by storeStringKeyCodes, which the fixture calls before each test.
 * The first tests look names up and compare codes, including near misses that must not match. The
 * parameterised ones feed key events to updateModifierState and then compare all eight modifier
 * entries, where the left and right keys of a group share one state.
 */
#include "key_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace keywatch {
namespace {

using ::testing::Optional;

class KeyNames : public ::testing::Test {
 protected:
  // The tables outlive a test, so without this refill a modifier left pressed by one test would
  // still be held in the next.
  void SetUp() override { storeStringKeyCodes(); }
};

TEST_F(KeyNames, TableHoldsExactlyTheKnownNames) {
  EXPECT_EQ(g_keyCodesArray.size(), 118u);
  // Refilling replaces rather than adds.
  storeStringKeyCodes();
  EXPECT_EQ(g_keyCodesArray.size(), 118u);
}

TEST_F(KeyNames, SpotRowsHaveTheirCodes) {
  // The last five names give modifier masks, not key codes, and the numbers overlap: Control is
  // 0x22 like KeyG, Command is 0x44 like F10. A code alone therefore does not tell which kind it
  // is; the name does.
  const std::vector<std::pair<std::string, std::int32_t>> rows = {
      {"Escape", 0x0001},       {"F1", 0x003B},          {"F10", 0x0044},
      {"F11", 0x0057},          {"F12", 0x0058},         {"F13", 0x005B},
      {"F15", 0x005D},          {"F16", 0x0063},         {"F24", 0x006B},
      {"Digit1", 0x0002},       {"Digit9", 0x000A},      {"Digit0", 0x000B},
      {"Numpad1", 0x004F},      {"Numpad3", 0x0051},     {"Numpad4", 0x004B},
      {"Numpad6", 0x004D},      {"Numpad7", 0x0047},     {"Numpad9", 0x0049},
      {"Numpad0", 0x0052},      {"Backspace", 0x000E},   {"Tab", 0x000F},
      {"Enter", 0x001C},        {"Space", 0x0039},       {"CapsLock", 0x003A},
      {"NumLock", 0x0045},      {"ScrollLock", 0x0046},  {"Clear", 0xE04C},
      {"Menu", 0x0E5D},         {"Pause", 0x0E45},       {"PrintScreen", 0x0E37},
      {"Insert", 0xFF7D},       {"Delete", 0x0E53},      {"Help", 0xFF75},
      {"Sleep", 0xE05F},        {"PageUp", 0xEE49},      {"PageDown", 0xEE51},
      {"Home", 0xEE47},         {"End", 0xEE4F},         {"Left", 0xEE4B},
      {"Right", 0xEE4D},        {"Up", 0xEE48},          {"Down", 0xEE50},
      {"ArrowUp", 0xE048},      {"ArrowLeft", 0xE04B},   {"ArrowRight", 0xE04D},
      {"ArrowDown", 0xE050},    {"Semicolon", 0x0027},   {"Equal", 0x000D},
      {"Comma", 0x0033},        {"Minus", 0x000C},       {"Period", 0x0034},
      {"Slash", 0x0035},        {"Backquote", 0x0029},   {"BracketLeft", 0x001A},
      {"Backslash", 0x002B},    {"BracketRight", 0x001B}, {"Quote", 0x0028},
      {"MediaPlayPause", 0xE022}, {"MediaTrackPrevious", 0xE010},
      {"MediaTrackNext", 0xE019}, {"MediaStop", 0xE024},
      {"Control", 0x22},        {"CommandOrControl", 0x44}, {"Command", 0x44},
      {"Alt", 0x88},            {"Shift", 0x11},
  };
  for (const auto& [name, code] : rows) {
    EXPECT_THAT(lookupKeyName(name), Optional(code)) << name;
  }
}

TEST_F(KeyNames, LettersFollowTheKeyboardNotTheAlphabet) {
  // Indexed by letter, with values that run along the keyboard rows: Q, W, E, R, T, Y are 0x10 to
  // 0x15. For example i = 16 builds "KeyQ" and expects 0x10.
  const std::int32_t codes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                  0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                  0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) {
    std::string name = std::string("Key") + static_cast<char>('A' + i);
    EXPECT_THAT(lookupKeyName(name), Optional(codes[i])) << name;
  }
}

TEST_F(KeyNames, LookupIsExact) {
  // The last entry is "KeyA" plus a NUL, five characters long. The explicit length keeps the NUL
  // in the string, and a comparison that stopped there would wrongly find KeyA.
  for (const std::string& name : std::vector<std::string>{
           "keya", "KEYA", " KeyA", "KeyA ", "Key A", "", "A", "F25", "ShiftLeft", "control",
        std::string("KeyA\0", 5)}) {
    EXPECT_EQ(lookupKeyName(name), std::nullopt) << '"' << name << '"';
  }
}

TEST_F(KeyNames, ModifierMaskNamesAreRecognised) {
  for (const char* name : {"Control", "CommandOrControl", "Command", "Alt", "Shift"}) {
    EXPECT_TRUE(isModifierMaskName(name)) << name;
  }
  for (const char* name : {"KeyA", "control", "Meta", "ShiftLeft", ""}) {
    EXPECT_FALSE(isModifierMaskName(name)) << name;
  }
}

TEST_F(KeyNames, NoNameReachesAModifierKey) {
  for (const auto& [name, code] : g_keyCodesArray) {
    // Mask names are skipped because their values are not key codes, so asking whether they are a
    // modifier key would mean nothing.
    if (isModifierMaskName(name)) continue;
    EXPECT_FALSE(isModifierKey(static_cast<std::uint16_t>(code))) << name;
  }
}

// --- modifier state ---------------------------------------------------------

struct ModifierStep {
  std::uint16_t key;
  event_type state;
};

struct ModifierCase {
  const char* name;
  std::vector<ModifierStep> steps;
  std::vector<std::uint16_t> heldAfter;  // keys marked pressed at the end
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures; without
// it the parameter would be shown as raw bytes.
void PrintTo(const ModifierCase& value, std::ostream* out) { *out << value.name; }

// Inheriting from KeyNames runs its SetUp for each case too, so the steps start with every
// modifier released.
class ModifierState : public KeyNames, public ::testing::WithParamInterface<ModifierCase> {};

TEST_P(ModifierState, GroupsMoveTogether) {
  for (const ModifierStep& step : GetParam().steps) updateModifierState(step.key, step.state);

  // The loop below visits only the entries that exist, so a missing key would go unnoticed without
  // this size check.
  ASSERT_EQ(g_modifiers.size(), 8u);
  for (const auto& [key, state] : g_modifiers) {
    bool held = std::find(GetParam().heldAfter.begin(), GetParam().heldAfter.end(), key) !=
                GetParam().heldAfter.end();
    EXPECT_EQ(state, held ? EVENT_KEY_PRESSED : EVENT_KEY_RELEASED) << std::hex << key;
  }
}

// In the release case 0x002A never goes up, yet the whole group ends released: the last event of
// either key decides, and presses are not counted. The case with other keys includes 0x0022, the
// number of the Control mask, which as a key code must leave the held Control group alone. The
// lambda turns each case name into the test name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    KeyNames, ModifierState,
    ::testing::Values(
        ModifierCase{"AllReleasedAfterFilling", {}, {}},
        ModifierCase{"LeftShiftMarksBothShiftKeys",
                     {{0x002A, EVENT_KEY_PRESSED}}, {0x002A, 0x0036}},
        ModifierCase{"RightControlMarksBothControlKeys",
                     {{0x0E1D, EVENT_KEY_PRESSED}}, {0x001D, 0x0E1D}},
        ModifierCase{"AltAndMetaAreSeparateGroups",
                     {{0x0038, EVENT_KEY_PRESSED}, {0x0E5C, EVENT_KEY_PRESSED}},
                     {0x0038, 0x0E38, 0x0E5B, 0x0E5C}},
        ModifierCase{"ReleasingOneKeyReleasesTheGroup",
                     {{0x002A, EVENT_KEY_PRESSED},
                      {0x0036, EVENT_KEY_PRESSED},
                      {0x0036, EVENT_KEY_RELEASED}},
                     {}},
        ModifierCase{"OtherKeysChangeNothing",
                     {{0x001D, EVENT_KEY_PRESSED},
                      {0x001E, EVENT_KEY_RELEASED},
                      {0x0E1E, EVENT_KEY_RELEASED},
                      {0x0022, EVENT_KEY_RELEASED},
                      {0xFFFF, EVENT_KEY_PRESSED}},
                     {0x001D, 0x0E1D}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyNames, RefillingForgetsHeldModifiers) {
  updateModifierState(0x001D, EVENT_KEY_PRESSED);
  updateModifierState(0x0E5B, EVENT_KEY_PRESSED);
  storeStringKeyCodes();
  for (const auto& [key, state] : g_modifiers) EXPECT_EQ(state, EVENT_KEY_RELEASED) << key;
}

}  // namespace
}  // namespace keywatch
