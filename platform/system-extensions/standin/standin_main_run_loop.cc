/*
 * Keeps two stores under one mutex: a FIFO of ready tasks and a list sorted by due time. Posting
 * to either wakes a waiting pass, which moves due tasks into the FIFO and then runs them or sleeps
 * again.
 */
#include "system_extensions/standin/standin_main_run_loop.h"

#include <algorithm>
#include <utility>

namespace sysext::standin {

StandinMainRunLoop::StandinMainRunLoop(const WallClock& clock) : clock_(clock) {}

void StandinMainRunLoop::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_all();
}

void StandinMainRunLoop::postAt(WallTime when, Task task) {
  {
    std::lock_guard lock(mutex_);
    // After every task due at the same time or earlier: equal times keep
    // the order they were given.
    auto later = std::upper_bound(timed_.begin(), timed_.end(), when,
                                  [](WallTime due, const TimedTask& timed) { return due < timed.due; });
    timed_.insert(later, TimedTask{when, std::move(task)});
  }
  wake_.notify_all();
}

// The caller must hold mutex_. Since timed_ is sorted, the due tasks form a prefix; one due
// exactly at `now` is included.
void StandinMainRunLoop::queueDueTasksLocked(WallTime now) {
  auto firstPending = timed_.begin();
  while (firstPending != timed_.end() && !(now < firstPending->due)) {
    queue_.push_back(std::move(firstPending->task));
    ++firstPending;
  }
  timed_.erase(timed_.begin(), firstPending);
}

void StandinMainRunLoop::runOnce(WallTime limitDate) {
  std::unique_lock lock(mutex_);
  for (;;) {
    const WallTime now = clock_.now();
    queueDueTasksLocked(now);
    if (!queue_.empty()) {
      std::deque<Task> batch;
      // Emptying the queue and unlocking before the tasks run lets them call post or postAt, and
      // leaves what they add for a later pass.
      batch.swap(queue_);
      lock.unlock();
      for (Task& task : batch) task();
      return;
    }
    // Tested after the queue, so even a limit in the past lets ready tasks run.
    if (!(now < limitDate)) return;
    WallTime wakeAt = limitDate;
    if (!timed_.empty() && timed_.front().due < wakeAt) wakeAt = timed_.front().due;
    // A wake-up proves nothing by itself: it may be spurious or come from a task not yet due, so
    // the loop reads the clock and queue again.
    wake_.wait_for(lock, wakeAt - now);
  }
}

}  // namespace sysext::standin
