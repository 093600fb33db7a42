#include "hook_controller.h"

#include "fake_hook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace keywatch {
namespace {

using testing::FakeHook;

TEST(HookController, StartRunsTheHookOnItsOwnThreadUntilStopped) {
  FakeHook hook;
  HookController controller(hook);
  hook.connect(controller);
  EXPECT_EQ(controller.status(), UIOHOOK_FAILURE);

  controller.start();
  EXPECT_EQ(controller.status(), UIOHOOK_SUCCESS);
  EXPECT_EQ(hook.preparedCount(), 1);
  EXPECT_EQ(hook.runCount(), 1);
  EXPECT_NE(hook.runThreadId(), std::this_thread::get_id());

  controller.start();  // already running: nothing
  EXPECT_EQ(hook.preparedCount(), 1);
  EXPECT_EQ(hook.runCount(), 1);

  controller.stop();
  controller.stop();  // second stop: nothing
  EXPECT_EQ(hook.stopCount(), 1);
}

TEST(HookController, StopBeforeAnyStartDoesNothing) {
  FakeHook hook;
  HookController controller(hook);
  hook.connect(controller);
  controller.stop();
  EXPECT_EQ(hook.stopCount(), 0);
  EXPECT_EQ(controller.status(), UIOHOOK_FAILURE);
}

TEST(HookController, RestartsAfterAStopAsOftenAsAsked) {
  FakeHook hook;
  HookController controller(hook);
  hook.connect(controller);
  for (int round = 1; round <= 5; ++round) {
    controller.start();
    ASSERT_EQ(controller.status(), UIOHOOK_SUCCESS) << round;
    controller.stop();
    EXPECT_EQ(hook.runCount(), round);
    EXPECT_EQ(hook.stopCount(), round);
  }
  EXPECT_EQ(hook.preparedCount(), 5);
}

TEST(HookController, AHookThatEndsWithoutReportingDisabledCanBeStartedAgain) {
  FakeHook hook(UIOHOOK_ERROR_X_RECORD_ENABLE_CONTEXT, /*enables=*/true, /*disables=*/false);
  HookController controller(hook);
  hook.connect(controller);
  controller.start();
  ASSERT_EQ(controller.status(), UIOHOOK_SUCCESS);
  controller.stop();  // run() returns without hook-disabled
  controller.start();
  EXPECT_EQ(controller.status(), UIOHOOK_SUCCESS);
  EXPECT_EQ(hook.runCount(), 2);
  controller.stop();
}

TEST(HookController, ShutDownStopsARunningHookAndWaitsForItsThread) {
  FakeHook hook;
  HookController controller(hook);
  hook.connect(controller);
  EXPECT_TRUE(controller.shutDown(std::chrono::seconds(5)));  // never started
  EXPECT_EQ(hook.stopCount(), 0);

  controller.start();
  ASSERT_EQ(controller.status(), UIOHOOK_SUCCESS);
  EXPECT_TRUE(controller.shutDown(std::chrono::seconds(30)));
  EXPECT_EQ(hook.stopCount(), 1);
  EXPECT_TRUE(controller.shutDown(std::chrono::seconds(5)));  // nothing left
  EXPECT_EQ(hook.stopCount(), 1);
}

// Script threads of several environments start and stop the one hook at
// once: the calls take turns, and there is never more than one hook thread.
TEST(HookController, StartsAndStopsFromManyThreadsRunOneHookAtATime) {
  FakeHook hook;
  HookController controller(hook);
  hook.connect(controller);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&controller, t] {
      for (int i = 0; i < 100; ++i) {
        controller.start();
        if ((i + t) % 2 == 0) controller.stop();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(controller.shutDown(std::chrono::seconds(30)));
  EXPECT_EQ(hook.mostActiveRuns(), 1);
  EXPECT_EQ(hook.activeRuns(), 0);
  EXPECT_GE(hook.runCount(), 1);
}

// A stop whose hook_stop() failed leaves the hook thread running. The next
// start asks it to stop once more and waits a bounded time; if the thread
// still does not end, the start fails like one whose hook never ran.
TEST(HookController, AStartAfterAFailedStopWaitsABoundedTimeThenFails) {
  FakeHook hook;
  HookController controller(hook, std::chrono::milliseconds(50));
  hook.connect(controller);
  controller.start();
  ASSERT_EQ(controller.status(), UIOHOOK_SUCCESS);

  hook.failStops(2);
  controller.stop();   // fails: the hook keeps running
  controller.start();  // asks again, fails again: gives up
  EXPECT_EQ(controller.status(), UIOHOOK_FAILURE);
  EXPECT_EQ(hook.stopCount(), 2);
  EXPECT_EQ(hook.runCount(), 1);
  controller.stop();  // a failed start: nothing to stop
  EXPECT_EQ(hook.stopCount(), 2);

  controller.start();  // this time the stop works: the old thread ends, a new hook starts
  EXPECT_EQ(controller.status(), UIOHOOK_SUCCESS);
  EXPECT_EQ(hook.stopCount(), 3);
  EXPECT_EQ(hook.runCount(), 2);
  EXPECT_EQ(hook.mostActiveRuns(), 1);
  EXPECT_TRUE(controller.shutDown(std::chrono::seconds(30)));
}

// The same start asks again first and only then waits, so that its whole
// wait stays within `endWait` (the wait here is far longer than the test
// may take: waiting before asking would not end in time).
TEST(HookController, AStartAfterAFailedStopAsksAgainBeforeWaiting) {
  FakeHook hook;
  HookController controller(hook, std::chrono::minutes(2));
  hook.connect(controller);
  controller.start();
  ASSERT_EQ(controller.status(), UIOHOOK_SUCCESS);

  hook.failStops(1);
  controller.stop();
  const auto before = std::chrono::steady_clock::now();
  controller.start();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::minutes(1));
  EXPECT_EQ(controller.status(), UIOHOOK_SUCCESS);
  EXPECT_EQ(hook.stopCount(), 2);
  EXPECT_EQ(hook.runCount(), 2);
  EXPECT_TRUE(controller.shutDown(std::chrono::seconds(30)));
}

// A hook that ends by itself (its X server gone) is a failed hook from then
// on: its status is the hook's failure, a stop does nothing, a start runs a
// new hook.
TEST(HookController, AHookThatEndsByItselfCountsAsFailed) {
  FakeHook hook;
  HookController controller(hook);
  hook.connect(controller);
  controller.start();
  ASSERT_EQ(controller.status(), UIOHOOK_SUCCESS);

  hook.endByItself(UIOHOOK_ERROR_X_RECORD_ENABLE_CONTEXT);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (controller.status() == UIOHOOK_SUCCESS && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(controller.status(), UIOHOOK_ERROR_X_RECORD_ENABLE_CONTEXT);
  controller.stop();
  EXPECT_EQ(hook.stopCount(), 0);

  controller.start();
  EXPECT_EQ(controller.status(), UIOHOOK_SUCCESS);
  EXPECT_EQ(hook.runCount(), 2);
  controller.stop();
}

struct FailedStartCase {
  const char* name;
  int runResult;
  bool enables;
  int expectedStatus;
};

void PrintTo(const FailedStartCase& value, std::ostream* out) { *out << value.name; }

class FailedStart : public ::testing::TestWithParam<FailedStartCase> {};

TEST_P(FailedStart, LeavesTheFailureAndAHarmlessStop) {
  FakeHook hook(GetParam().runResult, GetParam().enables);
  HookController controller(hook);
  hook.connect(controller);

  controller.start();
  EXPECT_EQ(controller.status(), GetParam().expectedStatus);
  controller.stop();
  EXPECT_EQ(hook.stopCount(), 0);

  // A failed start can be retried; it fails the same way.
  controller.start();
  EXPECT_EQ(controller.status(), GetParam().expectedStatus);
  EXPECT_EQ(hook.runCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    HookController, FailedStart,
    ::testing::Values(
        FailedStartCase{"NoDisplay", UIOHOOK_ERROR_X_OPEN_DISPLAY, false,
                        UIOHOOK_ERROR_X_OPEN_DISPLAY},
        FailedStartCase{"EndedWithoutRunningAndWithoutStatus", UIOHOOK_SUCCESS, false,
                        UIOHOOK_FAILURE}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keywatch
