// Turns key events from the hook into queued calls of hotkey callbacks, and
// keeps the modifier state (g_modifiers) up to date. Runs on the hook thread.
#pragma once

#include "callback_port.h"
#include "hotkey_registry.h"

#include <uiohook.h>

#include <cstdint>

namespace keywatch {

class EventDispatcher {
 public:
  EventDispatcher(HotkeyRegistry& registry, CallbackPort& port)
      : registry_(registry), port_(port) {}

  // Handles one event: key-down and key-up events; every other type is
  // ignored. Allocates nothing.
  void dispatch(const uiohook_event& event);

  // Key went down: the first armed key-down hotkey on the key whose required
  // modifiers are all held fires and is disarmed. A hotkey whose callback
  // refuses the call (its environment is ending) is passed over, then and
  // on every later event.
  void keyPressed(std::uint16_t keyCode);
  // Key went up: the first key-up hotkey on the key fires, and the first
  // fired key-down hotkey (on any key) is re-armed.
  void keyReleased(std::uint16_t keyCode);

 private:
  HotkeyRegistry& registry_;
  CallbackPort& port_;
};

}  // namespace keywatch
