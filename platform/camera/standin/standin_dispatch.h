// Dispatch on Linux: serial queues with their own threads and strict timers
// (serial_queue.h). Quality of service and autorelease pools have no meaning
// here and are ignored. Every queue made is remembered by label, so that a
// watcher can find it (the simulator measures the camera's timer queue).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "camera/Dispatch.h"
#include "serial_queue.h"

namespace camera::standin {

class StandinDispatch final : public Dispatch {
 public:
  ~StandinDispatch() override;

  SerialQueueRef createSerialQueue(const SerialQueueSpec& spec) override;
  // `queue` must be one this object made (or any standin::SerialQueue);
  // timers are always strict, with no leeway.
  RepeatingTimerRef createTimer(camera::SerialQueue& queue, bool strict) override;

  // The first live queue made with `label`, or null.
  std::shared_ptr<SerialQueue> queueNamed(const std::string& label) const;

  // Stops the threads of every queue made here.
  void shutdownQueues();

 private:
  mutable std::mutex mutex_;
  std::vector<std::weak_ptr<SerialQueue>> queues_;
};

}  // namespace camera::standin
