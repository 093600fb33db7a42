#pragma once
// Serial queues and strict repeating timers.

#include <functional>
#include <memory>
#include <string>

namespace camera {

enum class QualityOfService { userInteractive, userInitiated, defaultClass, utility, background };

// How a serial queue is made: label, quality of service, an autorelease pool
// around each work item (meaningful only where the platform has them), and
// the global queue of the given quality of service as target.
struct SerialQueueSpec {
  std::string label;
  QualityOfService qos = QualityOfService::defaultClass;
  bool autoreleasePerWorkItem = false;
  QualityOfService targetGlobalQos = QualityOfService::defaultClass;
};

// A serial queue: its work items run one at a time, in order.
class SerialQueue {
 public:
  virtual ~SerialQueue() = default;
};
using SerialQueueRef = std::shared_ptr<SerialQueue>;

// A repeating timer firing on a serial queue. It is made suspended: set the
// handler, schedule it, then resume it once. Strict timers fire at the first
// deadline plus n intervals, with no coalescing beyond the leeway.
//
// cancel() stops every future tick (a tick already running finishes) and
// releases the event handler, with whatever it captured. Destroying a timer
// cancels it. All calls may come from any thread.
class RepeatingTimer {
 public:
  virtual ~RepeatingTimer() = default;
  // First deadline: now.
  virtual void schedule(double intervalSeconds, double leewaySeconds) = 0;
  virtual void setEventHandler(std::function<void()> handler) = 0;
  virtual void resume() = 0;
  virtual void cancel() = 0;
};
using RepeatingTimerRef = std::shared_ptr<RepeatingTimer>;

class Dispatch {
 public:
  virtual ~Dispatch() = default;
  virtual SerialQueueRef createSerialQueue(const SerialQueueSpec& spec) = 0;
  virtual RepeatingTimerRef createTimer(SerialQueue& queue, bool strict) = 0;
};

}  // namespace camera
