/*
 * Keeps the hotkey records and decides when their callbacks are let go. A record enters through
 * add() and sits in the list for its event type, which the dispatcher scans under the same mutex.
 * Removal has two phases: records move into a local vector while both locks are held, then
 * releaseAll() hands their callbacks to the port after the locks are dropped.
 */
#include "hotkey_registry.h"

#include <algorithm>
#include <iterator>

namespace keywatch {

// Lists both keys of each group that is set, so ctrl plus shift gives four entries. Either
// physical key satisfies its pair, because updateModifierState() marks both keys of a group
// together. The dispatcher reads the map's keys; the stored values play no part in matching.
std::map<std::uint16_t, std::int32_t> requiredModifiers(ModifierFlags flags) {
  std::map<std::uint16_t, std::int32_t> modifiers;
  auto require = [&modifiers](std::uint16_t left, std::uint16_t right) {
    modifiers.emplace(left, EVENT_KEY_RELEASED);
    modifiers.emplace(right, EVENT_KEY_RELEASED);
  };
  if (flags.shift) require(VC_SHIFT_L, VC_SHIFT_R);
  if (flags.ctrl) require(VC_CONTROL_L, VC_CONTROL_R);
  if (flags.alt) require(VC_ALT_L, VC_ALT_R);
  if (flags.meta) require(VC_META_L, VC_META_R);
  return modifiers;
}

// Releasing goes through port_, so the port must outlive the registry.
HotkeyRegistry::~HotkeyRegistry() { removeAll(); }

bool HotkeyRegistry::add(Action action) {
  if (action.eventType == EVENT_KEY_PRESSED) {
    std::lock_guard lock(pressed_keys_mutex);
    pressedKeyEventCallbacks.push_back(std::move(action));
    return true;
  }
  if (action.eventType == EVENT_KEY_RELEASED) {
    std::lock_guard lock(released_keys_mutex);
    releasedKeyEventCallbacks.push_back(std::move(action));
    return true;
  }
  return false;
}

namespace {

// Moves the records on `keyCode` from `list` to the end of `removed`,
// keeping the order of the others.
std::size_t extractKey(std::vector<Action>& list, std::uint16_t keyCode,
                       std::vector<Action>& removed) {
  // With keyCode 30, a list of codes 30, 31, 30 keeps 31 and the count is 2. The order of the rest
  // matters because the dispatcher tries records from the front.
  auto kept = std::stable_partition(list.begin(), list.end(),
                                    [keyCode](const Action& a) { return a.keyCode != keyCode; });
  std::size_t count = static_cast<std::size_t>(std::distance(kept, list.end()));
  std::move(kept, list.end(), std::back_inserter(removed));
  list.erase(kept, list.end());
  return count;
}

}  // namespace

std::size_t HotkeyRegistry::removeKey(std::uint16_t keyCode) {
  std::vector<Action> removed;
  {
    std::lock_guard pressedLock(pressed_keys_mutex);
    std::lock_guard releasedLock(released_keys_mutex);
    // Both locks span the check and the fallback, so no add() can slip in between them.
    if (extractKey(pressedKeyEventCallbacks, keyCode, removed) == 0) {
      extractKey(releasedKeyEventCallbacks, keyCode, removed);
    }
  }
  // Out of the lists, no hook thread can reach these handles any more.
  releaseAll(removed);
  // releaseAll() nulls the handles but keeps the records, so the size is still the count.
  return removed.size();
}

void HotkeyRegistry::removeAll() {
  std::vector<Action> removed;
  {
    std::lock_guard pressedLock(pressed_keys_mutex);
    std::lock_guard releasedLock(released_keys_mutex);
    removed = std::move(pressedKeyEventCallbacks);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    pressedKeyEventCallbacks.clear();
    std::move(releasedKeyEventCallbacks.begin(), releasedKeyEventCallbacks.end(),
              std::back_inserter(removed));
    releasedKeyEventCallbacks.clear();
  }
  releaseAll(removed);
}

std::size_t HotkeyRegistry::removeOwnedBy(OwnerId owner) {
  std::vector<Action> removed;
  auto extractOwned = [owner, &removed](std::vector<Action>& list) {
    auto kept = std::stable_partition(list.begin(), list.end(),
                                      [owner](const Action& a) { return a.owner != owner; });
    std::move(kept, list.end(), std::back_inserter(removed));
    list.erase(kept, list.end());
  };
  {
    std::lock_guard pressedLock(pressed_keys_mutex);
    std::lock_guard releasedLock(released_keys_mutex);
    extractOwned(pressedKeyEventCallbacks);
    extractOwned(releasedKeyEventCallbacks);
  }
  releaseAll(removed);
  return removed.size();
}

std::size_t HotkeyRegistry::pressedCount() const {
  std::lock_guard lock(pressed_keys_mutex);
  return pressedKeyEventCallbacks.size();
}

std::size_t HotkeyRegistry::releasedCount() const {
  std::lock_guard lock(released_keys_mutex);
  return releasedKeyEventCallbacks.size();
}

void HotkeyRegistry::releaseAll(std::vector<Action>& removed) {
  for (Action& action : removed) {
    if (action.callback != nullptr) port_.release(action.callback);
    // Nulled so that another pass over the same records would not release a handle twice.
    action.callback = nullptr;
  }
}

}  // namespace keywatch
