#include "hook_controller.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace keywatch {
namespace {

// A hook that behaves like libuiohook's: run() reports hook-enabled, blocks
// until stop(), reports hook-disabled and returns 0. Or, when given a
// failure, returns it at once without ever running.
class FakeHook final : public HookBackend {
 public:
  explicit FakeHook(int failure = UIOHOOK_SUCCESS, bool enables = true, bool disables = true)
      : failure_(failure), enables_(enables), disables_(disables) {}

  void connect(HookController& controller) { controller_ = &controller; }

  void prepare() override {
    std::lock_guard lock(mutex_);
    ++prepared;
  }
  int run() override {
    {
      std::lock_guard lock(mutex_);
      ++runs;
      runThread = std::this_thread::get_id();
    }
    if (!enables_) return failure_;
    controller_->hookEnabled();
    {
      std::unique_lock lock(mutex_);
      stopped_.wait(lock, [this] { return stopRequested_; });
      stopRequested_ = false;
    }
    if (disables_) controller_->hookDisabled();
    return failure_;
  }
  int stop() override {
    std::lock_guard lock(mutex_);
    ++stops;
    stopRequested_ = true;
    stopped_.notify_all();
    return UIOHOOK_SUCCESS;
  }

  int preparedCount() {
    std::lock_guard lock(mutex_);
    return prepared;
  }
  int runCount() {
    std::lock_guard lock(mutex_);
    return runs;
  }
  int stopCount() {
    std::lock_guard lock(mutex_);
    return stops;
  }
  std::thread::id runThreadId() {
    std::lock_guard lock(mutex_);
    return runThread;
  }

 private:
  const int failure_;
  const bool enables_;
  const bool disables_;
  HookController* controller_ = nullptr;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopRequested_ = false;
  int prepared = 0;
  int runs = 0;
  int stops = 0;
  std::thread::id runThread;
};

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
