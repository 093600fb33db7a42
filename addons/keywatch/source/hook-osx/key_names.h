// The key-name table through which script names a key ("KeyA", "F5") and the
// modifier state that the dispatcher keeps from the key events it sees.
#pragma once

#include <uiohook.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace keywatch {

// Key name -> libuiohook virtual key code (or, for the five modifier names,
// a libuiohook modifier mask). Exact, case-sensitive names. Filled only by
// storeStringKeyCodes().
using KeyCodeTable = std::map<std::string, std::int32_t, std::less<>>;
// Modifier key code -> EVENT_KEY_PRESSED or EVENT_KEY_RELEASED, recorded per
// group (both keys of a group always hold the same value).
using ModifierTable = std::map<std::uint16_t, std::int32_t>;

// Process-wide tables. g_keyCodesArray is used on script threads (every
// environment that loaded the addon has its own), through
// storeStringKeyCodes() and lookupKeyName(), which lock it; g_modifiers on a
// script thread while no hook thread runs, otherwise only on the hook thread.
extern KeyCodeTable& g_keyCodesArray;
extern ModifierTable& g_modifiers;

// How many names the table holds once filled.
inline constexpr std::size_t kKeyNameCount = 118;

// Replaces the content of both tables: every key name, and the eight
// modifier keys, each marked released.
void storeStringKeyCodes();

// Records that modifier key `keyCode` went down or up; the whole group of
// the key takes `state`. Codes that are not modifier keys change nothing.
void updateModifierState(std::uint16_t keyCode, event_type state);

// Exact lookup of a key name in g_keyCodesArray.
std::optional<std::int32_t> lookupKeyName(std::string_view name);

// True for the names whose value is a modifier mask rather than a key code
// ("Control", "CommandOrControl", "Command", "Alt", "Shift").
bool isModifierMaskName(std::string_view name);

// Exact lookup of a key code in g_modifiers.
inline std::optional<std::int32_t> lookupModifier(std::uint16_t keyCode) {
  auto found = g_modifiers.find(keyCode);
  if (found == g_modifiers.end()) return std::nullopt;
  return found->second;
}

// True when `keyCode` is one of the eight modifier keys (left/right shift,
// control, alt and meta).
constexpr bool isModifierKey(std::uint16_t keyCode) {
  switch (keyCode) {
    case VC_SHIFT_L: case VC_SHIFT_R:
    case VC_CONTROL_L: case VC_CONTROL_R:
    case VC_ALT_L: case VC_ALT_R:
    case VC_META_L: case VC_META_R:
      return true;
    default:
      return false;
  }
}

}  // namespace keywatch
