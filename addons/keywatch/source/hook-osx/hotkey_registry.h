// The registered hotkeys: one ordered list for key-down hotkeys and one for
// key-up hotkeys, each guarded by its own mutex. When both are needed,
// pressed_keys_mutex is taken before released_keys_mutex.
#pragma once

#include "action.h"
#include "callback_port.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace keywatch {

class HotkeyRegistry {
 public:
  explicit HotkeyRegistry(CallbackPort& port) : port_(port) {}
  HotkeyRegistry(const HotkeyRegistry&) = delete;
  HotkeyRegistry& operator=(const HotkeyRegistry&) = delete;
  // Releases the callbacks still registered.
  ~HotkeyRegistry();

  // Appends the record to the list its eventType names (EVENT_KEY_PRESSED or
  // EVENT_KEY_RELEASED); returns false and keeps nothing for another type.
  bool add(Action action);

  // Removes every key-down hotkey on `keyCode`, or, only if there was none,
  // every key-up hotkey on it. Returns how many records were removed.
  std::size_t removeKey(std::uint16_t keyCode);

  // Removes every hotkey of both lists.
  void removeAll();

  // Removes every hotkey of both lists that `owner` registered, keeping the
  // order of the others. Returns how many records were removed.
  std::size_t removeOwnedBy(OwnerId owner);

  // Number of records in each list.
  std::size_t pressedCount() const;
  std::size_t releasedCount() const;

  // The dispatcher's access: the lists with their locks.
  mutable std::mutex pressed_keys_mutex;
  mutable std::mutex released_keys_mutex;
  std::vector<Action> pressedKeyEventCallbacks;   // guarded by pressed_keys_mutex
  std::vector<Action> releasedKeyEventCallbacks;  // guarded by released_keys_mutex

 private:
  void releaseAll(std::vector<Action>& removed);

  CallbackPort& port_;
};

}  // namespace keywatch
