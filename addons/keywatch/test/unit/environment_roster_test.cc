#include "environment_roster.h"

#include "fake_callback_port.h"
#include "fake_hook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace keywatch {
namespace {

using testing::FakeCallbackPort;
using testing::FakeHook;
using testing::handleFor;
using ::testing::ElementsAre;

void addHotkey(HotkeyRegistry& registry, int id, OwnerId owner) {
  Action action;
  action.eventType = EVENT_KEY_PRESSED;
  action.keyCode = VC_A;
  action.callback = handleFor(id);
  action.owner = owner;
  registry.add(std::move(action));
}

// Two environments (say the main thread and a Worker) start the one hook.
// The first to end takes only its own hotkeys along; the hook stops, with
// its thread joined, when the last one ends; a later environment starts it
// afresh.
TEST(EnvironmentRoster, EachEnvironmentTakesItsHotkeysAlongAndTheLastStopsTheHook) {
  FakeCallbackPort port;
  HotkeyRegistry registry(port);
  FakeHook hook;
  HookController controller(hook);
  hook.connect(controller);
  EnvironmentRoster roster(registry, controller, std::chrono::seconds(30));

  const OwnerId main = roster.attach();
  const OwnerId worker = roster.attach();
  EXPECT_NE(main, 0u);
  EXPECT_NE(main, worker);
  addHotkey(registry, 1, main);
  addHotkey(registry, 2, worker);
  addHotkey(registry, 3, main);
  controller.start();
  controller.start();  // the second environment's start: nothing more

  roster.detach(worker);
  EXPECT_THAT(port.releaseOrder(), ElementsAre(2));
  EXPECT_EQ(registry.pressedCount(), 2u);
  EXPECT_EQ(hook.stopCount(), 0);
  EXPECT_EQ(hook.activeRuns(), 1);
  EXPECT_EQ(roster.liveCount(), 1u);

  roster.detach(main);
  EXPECT_THAT(port.releaseOrder(), ElementsAre(2, 1, 3));
  EXPECT_EQ(hook.stopCount(), 1);
  EXPECT_EQ(hook.activeRuns(), 0);
  EXPECT_EQ(roster.liveCount(), 0u);

  const OwnerId later = roster.attach();
  EXPECT_NE(later, main);
  EXPECT_NE(later, worker);
  controller.start();
  EXPECT_EQ(controller.status(), UIOHOOK_SUCCESS);
  EXPECT_EQ(hook.runCount(), 2);
  roster.detach(later);
  EXPECT_EQ(hook.activeRuns(), 0);
  EXPECT_EQ(port.doubleReleases(), 0);
}

}  // namespace
}  // namespace keywatch
