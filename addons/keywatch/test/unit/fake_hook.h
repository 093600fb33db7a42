// A HookBackend for tests that behaves like libuiohook's hook: run() reports
// hook-enabled, blocks until stop(), reports hook-disabled and returns 0.
// Or, given a failure, returns it at once without ever running. It can also
// refuse stops, or end by itself (as a hook whose display went away), and
// it counts how many runs were ever active at once.
#pragma once

#include "hook_controller.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace keywatch::testing {

class FakeHook final : public HookBackend {
 public:
  explicit FakeHook(int failure = UIOHOOK_SUCCESS, bool enables = true, bool disables = true)
      : failure_(failure), enables_(enables), disables_(disables) {}

  void connect(HookController& controller) { controller_ = &controller; }

  // The next `count` stops fail and leave the hook running.
  void failStops(int count) {
    std::lock_guard lock(mutex_);
    failStops_ = count;
  }
  // The running hook ends by itself with `result`, without hook-disabled.
  void endByItself(int result) {
    std::lock_guard lock(mutex_);
    endResult_ = result;
    wake_.notify_all();
  }

  void prepare() override {
    std::lock_guard lock(mutex_);
    ++prepared;
  }
  int run() override {
    {
      std::lock_guard lock(mutex_);
      ++runs;
      ++active;
      mostActive = std::max(mostActive, active);
      runThread = std::this_thread::get_id();
    }
    int result = failure_;
    bool disable = disables_;
    if (enables_) {
      controller_->hookEnabled();
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopRequested_ || endResult_.has_value(); });
      if (stopRequested_) {
        stopRequested_ = false;
      } else {
        result = *endResult_;
        disable = false;
      }
      endResult_.reset();
    } else {
      disable = false;
    }
    if (disable) controller_->hookDisabled();
    std::lock_guard lock(mutex_);
    --active;
    return result;
  }
  int stop() override {
    std::lock_guard lock(mutex_);
    ++stops;
    if (failStops_ > 0) {
      --failStops_;
      return UIOHOOK_FAILURE;
    }
    if (active == 0) return UIOHOOK_FAILURE;  // no hook to stop
    stopRequested_ = true;
    wake_.notify_all();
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
  int activeRuns() {
    std::lock_guard lock(mutex_);
    return active;
  }
  int mostActiveRuns() {
    std::lock_guard lock(mutex_);
    return mostActive;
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
  std::condition_variable wake_;
  bool stopRequested_ = false;
  std::optional<int> endResult_;
  int failStops_ = 0;
  int prepared = 0;
  int runs = 0;
  int stops = 0;
  int active = 0;
  int mostActive = 0;
  std::thread::id runThread;
};

}  // namespace keywatch::testing
