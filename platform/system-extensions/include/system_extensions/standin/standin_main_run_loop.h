// A main run loop and main queue for systems without one: a FIFO of tasks
// plus tasks that join it at a given wall-clock time, drained by passes
// that wait for real, as long as their limit date allows.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "system_extensions/main_queue.h"
#include "system_extensions/main_run_loop.h"
#include "system_extensions/wall_clock.h"

namespace sysext::standin {

class StandinMainRunLoop final : public MainQueue, public MainRunLoop {
 public:
  explicit StandinMainRunLoop(const WallClock& clock);

  void post(Task task) override;

  // Posts the task to the main queue once the clock reaches `when`. Tasks
  // with the same time join the queue in the order they were given.
  void postAt(WallTime when, Task task);

  // Waits until a task is queued or the limit date passes, then runs every
  // task queued at that moment, in order, and returns. Tasks those tasks
  // post run in a later pass.
  void runOnce(WallTime limitDate) override;

 private:
  struct TimedTask {
    WallTime due;
    Task task;
  };

  void queueDueTasksLocked(WallTime now);

  const WallClock& clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  std::vector<TimedTask> timed_;  // ordered by due time, then as given
};

}  // namespace sysext::standin
