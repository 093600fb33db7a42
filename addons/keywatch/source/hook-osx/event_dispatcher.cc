#include "event_dispatcher.h"

#include "key_names.h"

#include <mutex>

namespace keywatch {

namespace {

// Every modifier key the hotkey requires is held. Keys missing from
// g_modifiers do not count against the hotkey.
bool requiredModifiersHeld(const Action& action) {
  for (const auto& required : action.modifiers) {
    auto state = lookupModifier(required.first);
    if (state && *state != EVENT_KEY_PRESSED) return false;
  }
  return true;
}

}  // namespace

void EventDispatcher::dispatch(const uiohook_event& event) {
  switch (event.type) {
    case EVENT_KEY_PRESSED:
      keyPressed(event.data.keyboard.keycode);
      break;
    case EVENT_KEY_RELEASED:
      keyReleased(event.data.keyboard.keycode);
      break;
    default:
      break;
  }
}

void EventDispatcher::keyPressed(std::uint16_t keyCode) {
  std::lock_guard lock(registry_.pressed_keys_mutex);
  for (Action& action : registry_.pressedKeyEventCallbacks) {
    if (action.closing) continue;
    if (action.keyCode != keyCode || action.lastEvent == EVENT_KEY_PRESSED) continue;
    if (!requiredModifiersHeld(action)) continue;
    if (!port_.queueCall(action.callback)) {
      action.closing = true;
      continue;
    }
    action.lastEvent = EVENT_KEY_PRESSED;
    break;
  }
  // The state consulted above is the one before this event.
  if (isModifierKey(keyCode)) updateModifierState(keyCode, EVENT_KEY_PRESSED);
}

void EventDispatcher::keyReleased(std::uint16_t keyCode) {
  std::lock_guard pressedLock(registry_.pressed_keys_mutex);
  {
    std::lock_guard releasedLock(registry_.released_keys_mutex);
    for (Action& action : registry_.releasedKeyEventCallbacks) {
      if (action.closing || action.keyCode != keyCode) continue;
      if (!port_.queueCall(action.callback)) {
        action.closing = true;
        continue;
      }
      break;
    }
  }
  // Any release re-arms the earliest fired key-down hotkey, whatever its key.
  for (Action& action : registry_.pressedKeyEventCallbacks) {
    if (action.lastEvent != EVENT_KEY_PRESSED) continue;
    action.lastEvent = EVENT_KEY_RELEASED;
    break;
  }
  if (isModifierKey(keyCode)) updateModifierState(keyCode, EVENT_KEY_RELEASED);
}

}  // namespace keywatch
