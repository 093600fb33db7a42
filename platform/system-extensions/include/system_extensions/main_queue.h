// The main dispatch queue: tasks posted here run one after another, in the
// order they were posted, on the main thread while its run loop runs.
#pragma once

#include <functional>

namespace sysext {

using Task = std::function<void()>;

class MainQueue {
 public:
  virtual ~MainQueue() = default;

  // Queues the task and returns at once. Safe to call from any thread.
  virtual void post(Task task) = 0;
};

}  // namespace sysext
