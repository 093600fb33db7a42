/*
 * Makes serial queues and timers and tracks the queues through weak references, so that they can
 * be found by label or shut down together. The registry keeps no queue alive; a queue lives on
 * through its own thread until shutdown().
 */
#include "standin_dispatch.h"

#include <stdexcept>

namespace camera::standin {

StandinDispatch::~StandinDispatch() = default;

SerialQueueRef StandinDispatch::createSerialQueue(const SerialQueueSpec& spec) {
  auto queue = SerialQueue::create(spec.label);
  std::lock_guard lock(mutex_);
  std::erase_if(queues_, [](const auto& weak) { return weak.expired(); });
  queues_.push_back(queue);
  return queue;
}

RepeatingTimerRef StandinDispatch::createTimer(camera::SerialQueue& queue, bool /*strict*/) {
  auto* ours = dynamic_cast<SerialQueue*>(&queue);
  if (ours == nullptr) throw std::invalid_argument("timer on a queue this dispatch did not make");
  return ours->makeTimer();
}

std::shared_ptr<SerialQueue> StandinDispatch::queueNamed(const std::string& label) const {
  std::lock_guard lock(mutex_);
  for (const auto& weak : queues_) {
    auto queue = weak.lock();
    if (queue && queue->label() == label) return queue;
  }
  return nullptr;
}

void StandinDispatch::shutdownQueues() {
  std::vector<std::shared_ptr<SerialQueue>> live;
  {
    std::lock_guard lock(mutex_);
    for (const auto& weak : queues_) {
      if (auto queue = weak.lock()) live.push_back(std::move(queue));
    }
  }
  // Done unlocked: shutdown() joins the queue's thread, and an item running there may need mutex_
  // in createSerialQueue() or queueNamed().
  for (auto& queue : live) queue->shutdown();
}

}  // namespace camera::standin
