/*
 * Feeds scripted key events to the event dispatcher and checks which hotkeys it queues calls for.
 * The table-driven test registers a case's hotkeys in order, sends its steps one by one and
 * compares the ids the fake port recorded after each, so the table doubles as a specification of
 * matching, modifiers and re-arming. Two separate tests build their own port, registry and
 * dispatcher: one for callbacks that refuse calls, one for modifier tracking with no hotkeys
 * registered.
 */
#include "event_dispatcher.h"

#include "fake_callback_port.h"
#include "hotkey_registry.h"
#include "key_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keywatch {
namespace {

using testing::FakeCallbackPort;
using testing::handleFor;
using ::testing::ElementsAreArray;

constexpr std::uint16_t A = VC_A, B = VC_B, C = VC_C;
constexpr std::uint16_t CtrlL = VC_CONTROL_L, CtrlR = VC_CONTROL_R;
constexpr std::uint16_t ShiftL = VC_SHIFT_L, ShiftR = VC_SHIFT_R;
constexpr std::uint16_t AltL = VC_ALT_L, MetaL = VC_META_L;

struct Hotkey {
  // Becomes the callback handle through handleFor and comes back from takeQueued; keep it nonzero,
  // as 0 would give a null handle.
  int id;
  event_type type;  // EVENT_KEY_PRESSED: key-down hotkey; EVENT_KEY_RELEASED: key-up
  std::uint16_t key;
  ModifierFlags flags;
};

// One event and the hotkeys it must fire, in order.
struct Step {
  event_type type;
  std::uint16_t key;
  // Empty means the event must fire nothing, which is checked just as strictly as a list of ids.
  std::vector<int> fires;
};

struct DispatchCase {
  // Also the generated test's name suffix, so it must be unique and made of letters and digits.
  const char* name;
  // Registered in this order, which decides the winner when several hotkeys match one event.
  std::vector<Hotkey> hotkeys;
  std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const DispatchCase& value, std::ostream* out) { *out << value.name; }

Step down(std::uint16_t key, std::vector<int> fires = {}) {
  return {EVENT_KEY_PRESSED, key, std::move(fires)};
}
Step up(std::uint16_t key, std::vector<int> fires = {}) {
  return {EVENT_KEY_RELEASED, key, std::move(fires)};
}
Step other(event_type type, std::uint16_t key) { return {type, key, {}}; }

constexpr ModifierFlags none{};
constexpr ModifierFlags ctrl{.ctrl = true};
constexpr ModifierFlags shift{.shift = true};
constexpr ModifierFlags ctrlAlt{.ctrl = true, .alt = true};

class Dispatch : public ::testing::TestWithParam<DispatchCase> {
 protected:
  // Runs before each case. Modifier state is read through a free function, not from a dispatcher,
  // and some cases end with Ctrl held while OnlyTheFirstMatchFires needs it up at its first step.
  void SetUp() override { storeStringKeyCodes(); }

  // Declared first because the registry and the dispatcher are built on it; members are destroyed
  // in reverse, so it also outlives them.
  FakeCallbackPort port;
  HotkeyRegistry registry{port};
  EventDispatcher dispatcher{registry, port};
};

TEST_P(Dispatch, FiresTheExpectedHotkeys) {
  for (const Hotkey& hotkey : GetParam().hotkeys) {
    Action action;
    action.eventType = hotkey.type;
    action.keyCode = hotkey.key;
    action.modifiers = requiredModifiers(hotkey.flags);
    action.callback = handleFor(hotkey.id);
    ASSERT_TRUE(registry.add(std::move(action)));
  }
  int index = 0;
  for (const Step& step : GetParam().steps) {
    uiohook_event event{};
    event.type = step.type;
    // Written for mouse types too, so those steps carry a key code that would match if the
    // dispatcher did not check the type first.
    event.data.keyboard.keycode = step.key;
    dispatcher.dispatch(event);
    // takeQueued empties the record, so each step is compared with its own calls only.
    EXPECT_THAT(port.takeQueued(), ElementsAreArray(step.fires))
        << "step " << index << " (type " << step.type << ", key 0x" << std::hex << step.key
        << ")";
    ++index;
  }
}

// A fired key-down hotkey stays silent until a release re-arms it, and a release re-arms just the
// earliest fired one, whichever key went up. With 1 on A and 2 on B both fired, up(C) re-arms 1
// alone: A fires again, B does not. With duplicates on A, the first press fires 1, the repeat
// passes over it and fires 2, and later repeats find neither. Left and right modifiers share one
// state: after ShiftL and ShiftR go down and ShiftR goes up, shift counts as released although
// ShiftL is still held.
INSTANTIATE_TEST_SUITE_P(
    EventDispatcher, Dispatch,
    ::testing::Values(
        DispatchCase{"FiresOnceWhileHeldAndAgainAfterRelease",
                     {{1, EVENT_KEY_PRESSED, A, ctrl}},
                     {down(CtrlL), down(A, {1}), down(A), down(A), up(A), down(A, {1})}},
        DispatchCase{"ExtraModifiersDoNotPreventAMatch",
                     {{1, EVENT_KEY_PRESSED, A, ctrl}},
                     {down(CtrlL), down(ShiftL), down(AltL), down(A, {1})}},
        DispatchCase{"ModifierPressedAfterTheKeyDoesNotCount",
                     {{1, EVENT_KEY_PRESSED, A, ctrl}},
                     {down(A), down(CtrlL), up(CtrlL), up(A)}},
        DispatchCase{"EitherKeyOfTheGroupSatisfiesTheFlag",
                     {{1, EVENT_KEY_PRESSED, A, ctrl}},
                     {down(CtrlR), down(A, {1})}},
        DispatchCase{"EveryFlagMustBeHeld",
                     {{1, EVENT_KEY_PRESSED, A, ctrlAlt}},
                     {down(CtrlL), down(A), up(A), down(AltL), down(A, {1})}},
        DispatchCase{"NoModifiersFiresWhateverIsHeld",
                     {{1, EVENT_KEY_PRESSED, A, none}},
                     {down(MetaL), down(A, {1}), up(A), up(MetaL), down(A, {1})}},
        DispatchCase{"ReleasingTheOtherKeyOfAGroupReleasesTheGroup",
                     {{1, EVENT_KEY_PRESSED, A, shift}},
                     {down(ShiftL), down(ShiftR), up(ShiftR), down(A)}},
        DispatchCase{"AnyKeyReleaseReArmsTheHeldHotkey",
                     {{1, EVENT_KEY_PRESSED, A, none}},
                     {down(A, {1}), down(B), up(B), down(A, {1}), down(A)}},
        DispatchCase{"DuplicatesFireInTurnWhileTheKeyRepeats",
                     {{1, EVENT_KEY_PRESSED, A, ctrl}, {2, EVENT_KEY_PRESSED, A, ctrl}},
                     {down(CtrlL), down(A, {1}), down(A, {2}), down(A), down(A), up(A),
                      down(A, {1})}},
        DispatchCase{"OnlyTheFirstMatchFires",
                     {{1, EVENT_KEY_PRESSED, A, ctrl}, {2, EVENT_KEY_PRESSED, A, none}},
                     {down(A, {2}), up(A), down(CtrlL), down(A, {1})}},
        DispatchCase{"OneReleaseReArmsOnlyTheEarliestFiredHotkey",
                     {{1, EVENT_KEY_PRESSED, A, none}, {2, EVENT_KEY_PRESSED, B, none}},
                     {down(A, {1}), down(B, {2}), up(C), down(A, {1}), down(B)}},
        DispatchCase{"KeyUpHotkeyIgnoresModifiers",
                     {{1, EVENT_KEY_RELEASED, A, ctrl}},
                     {down(A), up(A, {1}), down(CtrlL), down(A), up(A, {1}), up(CtrlL)}},
        DispatchCase{"OnlyTheFirstKeyUpHotkeyFires",
                     {{1, EVENT_KEY_RELEASED, A, none}, {2, EVENT_KEY_RELEASED, A, none}},
                     {up(A, {1}), up(A, {1}), up(B)}},
        DispatchCase{"KeyDownAndKeyUpHotkeysOnOneKey",
                     {{1, EVENT_KEY_PRESSED, A, none}, {2, EVENT_KEY_RELEASED, A, none}},
                     {down(A, {1}), up(A, {2}), down(A, {1})}},
        DispatchCase{"OtherEventTypesAreIgnored",
                     {{1, EVENT_KEY_PRESSED, A, ctrl}, {2, EVENT_KEY_RELEASED, A, none}},
                     {other(EVENT_KEY_TYPED, CtrlL), other(EVENT_MOUSE_PRESSED, CtrlL),
                      other(EVENT_KEY_TYPED, A), other(EVENT_MOUSE_CLICKED, A), down(A)}}),
    [](const auto& info) { return std::string(info.param.name); });

// A callback whose environment is ending refuses calls: its hotkey is passed
// over (the next matching one fires instead) and never offered a call again.
TEST(EventDispatcher, HotkeysWhoseCallbackRefusesAreSkippedFromThenOn) {
  storeStringKeyCodes();
  FakeCallbackPort port;
  HotkeyRegistry registry(port);
  EventDispatcher dispatcher(registry, port);
  for (auto [id, type] : {std::pair{1, EVENT_KEY_PRESSED}, std::pair{2, EVENT_KEY_PRESSED},
                          std::pair{3, EVENT_KEY_RELEASED}, std::pair{4, EVENT_KEY_RELEASED}}) {
    Action action;
    action.eventType = type;
    action.keyCode = A;
    action.callback = handleFor(id);
    registry.add(std::move(action));
  }
  // 1 and 3 are the first registered for their event types, so they would win each round if they
  // accepted calls.
  port.close(1);
  port.close(3);
  for (int round = 0; round < 3; ++round) {
    dispatcher.keyPressed(A);
    dispatcher.keyReleased(A);
    EXPECT_THAT(port.takeQueued(), ElementsAreArray({2, 4})) << round;
  }
  // The fake counts each refused offer, so 1 after three rounds shows that the hotkey was tried in
  // the first round and left out of the next two.
  EXPECT_EQ(port.callsWhileClosing(1), 1);
  EXPECT_EQ(port.callsWhileClosing(3), 1);
}

TEST(EventDispatcher, EmptyRegistryOnlyTracksModifiers) {
  storeStringKeyCodes();
  FakeCallbackPort port;
  HotkeyRegistry registry(port);
  EventDispatcher dispatcher(registry, port);
  dispatcher.keyPressed(VC_META_R);
  dispatcher.keyPressed(VC_A);
  // Pressed as the right key but read through the left one: both report the state of the group.
  EXPECT_EQ(lookupModifier(VC_META_L), EVENT_KEY_PRESSED);
  dispatcher.keyReleased(VC_META_L);
  EXPECT_EQ(lookupModifier(VC_META_R), EVENT_KEY_RELEASED);
  EXPECT_TRUE(port.takeQueued().empty());
}

}  // namespace
}  // namespace keywatch
