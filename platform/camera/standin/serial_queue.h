// A serial work queue with its own thread, and strict repeating timers that
// fire on it. This is the stand-in for a serial dispatch queue and its
// timer sources.
//
// Work items and timer ticks run one at a time, in order, on the queue's
// thread. A timer's n-th deadline is its first deadline plus n times its
// interval on the monotonic clock, so no drift accumulates; there is no
// leeway. A timer that falls behind (its handler or the queue was busy past
// one or more deadlines) fires once for the missed deadlines, like a dispatch
// timer source, and carries on at the next deadline of its grid.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "camera/Dispatch.h"

namespace camera::standin {

class SerialQueue;

// One repeating timer on a serial queue. Created idle; schedule() sets its
// grid, setEventHandler() what it runs, resume() starts it. cancel() stops
// future ticks (a tick already running finishes) and drops the handler, so
// whatever it holds is released. Dropping the last reference to a
// timer cancels it.
class RepeatingTimer final : public camera::RepeatingTimer,
                             public std::enable_shared_from_this<RepeatingTimer> {
 public:
  using Handler = std::function<void()>;

  ~RepeatingTimer() override;
  RepeatingTimer(const RepeatingTimer&) = delete;
  RepeatingTimer& operator=(const RepeatingTimer&) = delete;

  // First deadline: now. The interval is rounded to whole nanoseconds; there
  // is never any leeway.
  void schedule(double intervalSeconds, double leewaySeconds) override;
  // First deadline in host-clock nanoseconds; interval in nanoseconds (> 0).
  void scheduleAt(std::uint64_t firstDeadlineNs, std::uint64_t intervalNs);
  void setEventHandler(Handler handler) override;
  void resume() override;
  void cancel() override;

  // Ticks run so far, and deadlines that were skipped because the queue was
  // late (each skip is folded into the next tick).
  std::uint64_t ticks() const { return ticks_.load(std::memory_order_relaxed); }
  std::uint64_t missedDeadlines() const { return missed_.load(std::memory_order_relaxed); }
  // n of the latest deadline the timer fired for (first deadline: 0); inside
  // the event handler, the tick's own.
  std::uint64_t firedDeadlineIndex() const { return firedIndex_.load(std::memory_order_relaxed); }

 private:
  friend class SerialQueue;
  explicit RepeatingTimer(std::shared_ptr<SerialQueue> queue);

  std::shared_ptr<SerialQueue> queue_;
  // Guarded by the queue's mutex.
  std::uint64_t firstDeadlineNs_ = 0;
  std::uint64_t intervalNs_ = 0;
  std::uint64_t nextIndex_ = 0;  // index n of the next deadline on the grid
  bool scheduled_ = false;
  bool resumed_ = false;
  bool cancelled_ = false;
  bool armed_ = false;  // present in the queue's timer list
  std::shared_ptr<Handler> event_;

  std::atomic<std::uint64_t> ticks_{0};
  std::atomic<std::uint64_t> missed_{0};
  std::atomic<std::uint64_t> firedIndex_{0};
};

class SerialQueue final : public camera::SerialQueue,
                          public std::enable_shared_from_this<SerialQueue> {
 public:
  // Called on the queue's thread after each work item or tick with the CPU
  // time that item used on the thread, in nanoseconds.
  using WorkObserver = std::function<void(std::uint64_t cpuNs)>;

  static std::shared_ptr<SerialQueue> create(std::string label);
  ~SerialQueue() override;
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  const std::string& label() const { return label_; }

  // Runs `work` on the queue's thread, after what was queued before.
  void async(std::function<void()> work);
  // Runs `work` on the queue's thread and waits for it; on the queue's own
  // thread it runs at once. Returns false (without running it) when the
  // queue is shut down.
  bool sync(const std::function<void()>& work);
  // Runs `work` on the queue's thread no earlier than the host-clock time
  // `deadlineNs`.
  void asyncAt(std::uint64_t deadlineNs, std::function<void()> work);
  std::shared_ptr<RepeatingTimer> makeTimer();

  // True on the queue's own thread.
  bool isCurrent() const;

  void setWorkObserver(WorkObserver observer);

  // The queue keeps itself (and its thread) alive until shutdown(), as a
  // dispatch queue with work pending does. shutdown() stops the thread after
  // the item running now and drops queued work; armed timers fire no more.
  // Safe to call more than once and from the queue's own thread.
  void shutdown();

 private:
  friend class RepeatingTimer;
  explicit SerialQueue(std::string label);
  void start();
  void run();
  void arm(RepeatingTimer* timer);  // with mutex_ held
  void disarm(RepeatingTimer* timer);  // with mutex_ held

  struct Delayed {
    std::uint64_t deadlineNs;
    std::uint64_t order;
    std::function<void()> work;
  };

  const std::string label_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> work_;
  std::vector<Delayed> delayed_;  // small; scanned linearly
  std::uint64_t delayedOrder_ = 0;
  struct Armed {
    RepeatingTimer* timer;
    std::weak_ptr<RepeatingTimer> ref;
  };
  std::vector<Armed> timers_;  // armed timers; each unregisters itself
  bool stopping_ = false;
  std::shared_ptr<WorkObserver> observer_;
  std::thread thread_;
  std::thread::id threadId_;
};

}  // namespace camera::standin
