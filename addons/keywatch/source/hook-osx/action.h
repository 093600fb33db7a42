// One registered hotkey.
#pragma once

#include "callback_port.h"

#include <uiohook.h>

#include <cstdint>
#include <map>

namespace keywatch {

// Names the script environment that registered a hotkey: a number the addon
// gives each environment that loads it, never given twice in a process.
// 0 is nobody's.
using OwnerId = std::uint64_t;

struct Action {
  // EVENT_KEY_PRESSED for a key-down hotkey, EVENT_KEY_RELEASED for a key-up
  // hotkey; always matches the list that holds the record.
  std::int32_t eventType = EVENT_KEY_PRESSED;
  std::uint16_t keyCode = 0;
  // Modifier keys that must be held (both keys of each required group).
  // Only the keys are consulted; every value is EVENT_KEY_RELEASED.
  std::map<std::uint16_t, std::int32_t> modifiers;
  // Key-down hotkeys: EVENT_KEY_PRESSED once fired, until re-armed.
  std::int32_t lastEvent = EVENT_KEY_RELEASED;
  CallbackHandle callback = nullptr;
  // The environment whose script registered the hotkey; its hotkeys go when
  // it ends, and its unregisterAllCallbacks removes only those.
  OwnerId owner = 0;
  // Set by the dispatcher once the callback refused a call because its
  // environment is ending: the record is passed over from then on.
  bool closing = false;
};

// The modifier flags of a hotkey as script gives them.
struct ModifierFlags {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// The modifiers map for the given flags: both key codes of each flagged group.
std::map<std::uint16_t, std::int32_t> requiredModifiers(ModifierFlags flags);

}  // namespace keywatch
