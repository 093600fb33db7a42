/*
 * Exercises HotkeyRegistry against a fake callback port that logs which callbacks were given back
 * and in what order. The tests add and remove numbered records, then compare the ids left in the
 * registry's two public lists with the ids in the port's log. Together they hold the registry to
 * one ownership rule: an accepted callback is released once, whether by key, by owner, by
 * removeAll or by destruction. The last test checks the same rule while a second thread dispatches
 * events.
 */
#include "hotkey_registry.h"

#include "event_dispatcher.h"
#include "fake_callback_port.h"
#include "key_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace keywatch {
namespace {

using testing::FakeCallbackPort;
using testing::handleFor;
using testing::idOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// The id travels inside the fake callback handle, so a test can recognise a record both in a list
// and in the port's release log.
Action hotkey(int id, event_type type, std::uint16_t key, ModifierFlags flags = {},
              OwnerId owner = 0) {
  Action action;
  action.owner = owner;
  action.eventType = type;
  action.keyCode = key;
  action.modifiers = requiredModifiers(flags);
  action.callback = handleFor(id);
  return action;
}

std::vector<int> ids(const std::vector<Action>& list) {
  std::vector<int> result;
  for (const Action& action : list) result.push_back(idOf(action.callback));
  return result;
}

TEST(RequiredModifiers, FlagsAddBothKeysOfTheirGroup) {
  using Map = std::map<std::uint16_t, std::int32_t>;
  EXPECT_THAT(requiredModifiers({}), IsEmpty());
  EXPECT_EQ(requiredModifiers({.shift = true}),
            (Map{{0x002A, EVENT_KEY_RELEASED}, {0x0036, EVENT_KEY_RELEASED}}));
  EXPECT_EQ(requiredModifiers({.ctrl = true, .meta = true}),
            (Map{{0x001D, EVENT_KEY_RELEASED}, {0x0E1D, EVENT_KEY_RELEASED},
                 {0x0E5B, EVENT_KEY_RELEASED}, {0x0E5C, EVENT_KEY_RELEASED}}));
  EXPECT_EQ(requiredModifiers({.shift = true, .ctrl = true, .alt = true, .meta = true}).size(), 8u);
}

TEST(HotkeyRegistry, AddsEachRecordToTheListOfItsEventType) {
  // The port is declared before the registry and so destroyed after it. The order matters because
  // the registry's destructor still releases callbacks through the port.
  FakeCallbackPort port;
  HotkeyRegistry registry(port);
  EXPECT_TRUE(registry.add(hotkey(1, EVENT_KEY_PRESSED, VC_A)));
  EXPECT_TRUE(registry.add(hotkey(2, EVENT_KEY_RELEASED, VC_A)));
  EXPECT_TRUE(registry.add(hotkey(3, EVENT_KEY_PRESSED, VC_A)));  // duplicates are kept
  // Typed events have no list. Record 4 then appears in neither list nor the release log, so a
  // refused add leaves the callback unreleased.
  EXPECT_FALSE(registry.add(hotkey(4, EVENT_KEY_TYPED, VC_A)));
  EXPECT_THAT(ids(registry.pressedKeyEventCallbacks), ElementsAre(1, 3));
  EXPECT_THAT(ids(registry.releasedKeyEventCallbacks), ElementsAre(2));
  EXPECT_THAT(port.releaseOrder(), IsEmpty());
}

TEST(HotkeyRegistry, RemovingAKeyTakesKeyDownHotkeysFirstThenKeyUp) {
  FakeCallbackPort port;
  HotkeyRegistry registry(port);
  registry.add(hotkey(1, EVENT_KEY_PRESSED, VC_A, {.ctrl = true}));
  registry.add(hotkey(2, EVENT_KEY_PRESSED, VC_B));
  registry.add(hotkey(3, EVENT_KEY_PRESSED, VC_A, {.shift = true}));
  registry.add(hotkey(4, EVENT_KEY_PRESSED, VC_C));
  registry.add(hotkey(5, EVENT_KEY_RELEASED, VC_A));
  registry.add(hotkey(6, EVENT_KEY_RELEASED, VC_B));

  // Only the key code is matched: records 1 (ctrl) and 3 (shift) both go. Record 5 has the same
  // key but stays, because a call that finds key-down records leaves the key-up list alone. The
  // next call finds none and takes 5.
  EXPECT_EQ(registry.removeKey(VC_A), 2u);
  EXPECT_THAT(ids(registry.pressedKeyEventCallbacks), ElementsAre(2, 4));
  EXPECT_THAT(ids(registry.releasedKeyEventCallbacks), ElementsAre(5, 6));
  EXPECT_THAT(port.releaseOrder(), UnorderedElementsAre(1, 3));

  EXPECT_EQ(registry.removeKey(VC_A), 1u);
  EXPECT_THAT(ids(registry.releasedKeyEventCallbacks), ElementsAre(6));
  EXPECT_THAT(port.releaseOrder(), UnorderedElementsAre(1, 3, 5));

  EXPECT_EQ(registry.removeKey(VC_A), 0u);
  EXPECT_EQ(registry.removeKey(VC_Z), 0u);
  EXPECT_EQ(port.doubleReleases(), 0);
}

TEST(HotkeyRegistry, RemoveAllReleasesEveryCallbackOnce) {
  FakeCallbackPort port;
  {
    HotkeyRegistry registry(port);
    registry.removeAll();  // empty: nothing to do
    registry.add(hotkey(1, EVENT_KEY_PRESSED, VC_A));
    registry.add(hotkey(2, EVENT_KEY_RELEASED, VC_B));
    registry.removeAll();
    EXPECT_EQ(registry.pressedCount(), 0u);
    EXPECT_EQ(registry.releasedCount(), 0u);
    EXPECT_THAT(port.releaseOrder(), ElementsAre(1, 2));

    registry.add(hotkey(3, EVENT_KEY_PRESSED, VC_A));
  }  // the registry gives up what is left when destroyed
  EXPECT_THAT(port.releaseOrder(), ElementsAre(1, 2, 3));
  EXPECT_EQ(port.doubleReleases(), 0);
}

TEST(HotkeyRegistry, RemovingAnOwnersHotkeysLeavesEveryOtherOwnersInOrder) {
  FakeCallbackPort port;
  HotkeyRegistry registry(port);
  const OwnerId main = 1, worker = 2, other = 3;
  registry.add(hotkey(1, EVENT_KEY_PRESSED, VC_A, {}, main));
  registry.add(hotkey(2, EVENT_KEY_PRESSED, VC_A, {}, worker));
  registry.add(hotkey(3, EVENT_KEY_RELEASED, VC_B, {}, worker));
  registry.add(hotkey(4, EVENT_KEY_PRESSED, VC_C, {}, main));
  registry.add(hotkey(5, EVENT_KEY_RELEASED, VC_A, {}, main));

  // Unlike removeKey, one call clears both lists: record 2 from the key-down list and record 3
  // from the key-up list.
  EXPECT_EQ(registry.removeOwnedBy(worker), 2u);
  EXPECT_THAT(ids(registry.pressedKeyEventCallbacks), ElementsAre(1, 4));
  EXPECT_THAT(ids(registry.releasedKeyEventCallbacks), ElementsAre(5));
  EXPECT_THAT(port.releaseOrder(), ElementsAre(2, 3));

  EXPECT_EQ(registry.removeOwnedBy(worker), 0u);  // already gone: nothing released twice
  EXPECT_EQ(registry.removeOwnedBy(other), 0u);
  EXPECT_EQ(registry.removeOwnedBy(main), 3u);
  EXPECT_EQ(registry.pressedCount() + registry.releasedCount(), 0u);
  EXPECT_EQ(port.doubleReleases(), 0);
}

// Registrations and removals on one thread race a hook thread dispatching
// key events. The dispatcher must never queue a call on a callback that was
// already released, and every record must be released exactly once.
TEST(HotkeyRegistry, RegistrationsRaceADispatchingThread) {
  storeStringKeyCodes();
  FakeCallbackPort port;
  HotkeyRegistry registry(port);
  EventDispatcher dispatcher(registry, port);

  // Hotkeys are registered on the first three keys only, while the hook thread draws from all
  // five, so modifier events are mixed in with the letters.
  const std::uint16_t keys[] = {VC_A, VC_B, VC_C, VC_CONTROL_L, VC_SHIFT_R};
  std::atomic<bool> done{false};
  std::atomic<long> dispatched{0};
  std::thread hookThread([&] {
    // Each thread has its own generator, since sharing one would itself be a data race. Fixed
    // seeds repeat the draws, not the interleaving.
    std::minstd_rand random(7);
    while (!done.load(std::memory_order_relaxed)) {
      uiohook_event event{};
      event.type = random() % 2 ? EVENT_KEY_PRESSED : EVENT_KEY_RELEASED;
      event.data.keyboard.keycode = keys[random() % std::size(keys)];
      dispatcher.dispatch(event);
      dispatched.fetch_add(1, std::memory_order_relaxed);
    }
  });

  std::minstd_rand random(11);
  int nextId = 1;
  for (int round = 0; round < 2000; ++round) {
    std::uint16_t key = keys[random() % 3];
    // Three draws in five add a record and one removes by key. The last clears everything one time
    // in 20, about 20 of the 2000 rounds.
    switch (random() % 5) {
      case 0:
      case 1:
        registry.add(hotkey(nextId++, EVENT_KEY_PRESSED, key, {.ctrl = random() % 2 == 0}));
        break;
      case 2:
        registry.add(hotkey(nextId++, EVENT_KEY_RELEASED, key));
        break;
      case 3:
        registry.removeKey(key);
        break;
      default:
        if (random() % 20 == 0) registry.removeAll();
        break;
    }
  }
  // Let the hook thread see some events on the final lists too.
  long seen = dispatched.load();
  while (dispatched.load() < seen + 1000) std::this_thread::yield();
  done = true;
  // Joining before the last removeAll ensures no dispatch is still running when the remaining
  // callbacks are released and the port's counters are read.
  hookThread.join();
  registry.removeAll();

  EXPECT_EQ(port.callsAfterRelease(), 0);
  EXPECT_EQ(port.doubleReleases(), 0);
  // Every add used one id, starting at 1, so nextId - 1 records were accepted. With no double
  // releases, an equal count means none leaked.
  EXPECT_EQ(static_cast<int>(port.releaseOrder().size()), nextId - 1);
}

}  // namespace
}  // namespace keywatch
