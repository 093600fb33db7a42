#include "serial_queue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "current_thread.h"
#include "host_clock.h"

namespace camera::standin {
namespace {

std::chrono::steady_clock::time_point steadyAt(std::uint64_t hostNs) {
  // The host clock is the clock steady_clock reads.
  return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(hostNs));
}

}  // namespace

// ---------------------------------------------------------------------------
// RepeatingTimer

RepeatingTimer::RepeatingTimer(std::shared_ptr<SerialQueue> queue) : queue_(std::move(queue)) {}

RepeatingTimer::~RepeatingTimer() {
  std::shared_ptr<Handler> event;
  {
    std::lock_guard lock(queue_->mutex_);
    queue_->disarm(this);
    cancelled_ = true;
    event = std::move(event_);
  }
  // The handler is released outside the queue's lock: it may own other
  // timers whose destructors take it.
}

void RepeatingTimer::schedule(double intervalSeconds, double /*leewaySeconds*/) {
  const double ns = intervalSeconds * 1e9;
  // Not-a-number and intervals under a nanosecond become one nanosecond;
  // anything past a century is clamped there.
  constexpr double kMaxNs = 3.2e18;
  const std::uint64_t intervalNs =
      !(ns >= 1.0) ? 1 : static_cast<std::uint64_t>(std::llround(std::min(ns, kMaxNs)));
  scheduleAt(hostTimeNanoseconds(), intervalNs);
}

void RepeatingTimer::scheduleAt(std::uint64_t firstDeadlineNs, std::uint64_t intervalNs) {
  std::lock_guard lock(queue_->mutex_);
  firstDeadlineNs_ = firstDeadlineNs;
  intervalNs_ = std::max<std::uint64_t>(intervalNs, 1);
  nextIndex_ = 0;
  scheduled_ = true;
  if (resumed_ && !cancelled_) queue_->arm(this);
  queue_->wake_.notify_all();
}

void RepeatingTimer::setEventHandler(Handler handler) {
  auto next = handler ? std::make_shared<Handler>(std::move(handler)) : nullptr;
  std::lock_guard lock(queue_->mutex_);
  if (cancelled_) return;
  std::swap(event_, next);
  // The old handler (now in `next`) is released after the lock is dropped.
}

void RepeatingTimer::resume() {
  std::lock_guard lock(queue_->mutex_);
  resumed_ = true;
  if (scheduled_ && !cancelled_) queue_->arm(this);
  queue_->wake_.notify_all();
}

void RepeatingTimer::cancel() {
  std::shared_ptr<Handler> event;
  {
    std::lock_guard lock(queue_->mutex_);
    if (cancelled_) return;
    cancelled_ = true;
    queue_->disarm(this);
    event = std::move(event_);
  }
  // The handler is released here, outside the queue's lock.
}

// ---------------------------------------------------------------------------
// SerialQueue

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)) {}

std::shared_ptr<SerialQueue> SerialQueue::create(std::string label) {
  std::shared_ptr<SerialQueue> queue(new SerialQueue(std::move(label)));
  queue->start();
  return queue;
}

void SerialQueue::start() {
  // The thread holds the queue until shutdown().
  thread_ = std::thread([self = shared_from_this()]() mutable {
    self->run();
    self.reset();
  });
}

SerialQueue::~SerialQueue() {
  // Only reached once the thread has let go of the queue, i.e. after
  // shutdown(); the thread object is joined or detached by then.
  if (thread_.joinable()) thread_.detach();
}

void SerialQueue::async(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  work_.push_back(std::move(work));
  wake_.notify_all();
}

bool SerialQueue::sync(const std::function<void()>& work) {
  if (isCurrent()) {
    work();
    return true;
  }
  struct Done {
    std::mutex mutex;
    std::condition_variable cond;
    bool ran = false;
    bool finished = false;
  };
  auto done = std::make_shared<Done>();
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    // The item signals even when shutdown() drops it unrun.
    struct Signal {
      std::shared_ptr<Done> done;
      ~Signal() {
        if (!done) return;
        std::lock_guard lock(done->mutex);
        done->finished = true;
        done->cond.notify_all();
      }
    };
    auto signal = std::make_shared<Signal>();
    signal->done = done;
    work_.push_back([&work, signal, done] {
      work();
      std::lock_guard lock(done->mutex);
      done->ran = true;
    });
    wake_.notify_all();
  }
  std::unique_lock lock(done->mutex);
  done->cond.wait(lock, [&] { return done->finished; });
  return done->ran;
}

void SerialQueue::asyncAt(std::uint64_t deadlineNs, std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  delayed_.push_back(Delayed{deadlineNs, delayedOrder_++, std::move(work)});
  wake_.notify_all();
}

std::shared_ptr<RepeatingTimer> SerialQueue::makeTimer() {
  return std::shared_ptr<RepeatingTimer>(new RepeatingTimer(shared_from_this()));
}

bool SerialQueue::isCurrent() const {
  std::lock_guard lock(mutex_);
  return threadId_ == std::this_thread::get_id();
}

void SerialQueue::setWorkObserver(WorkObserver observer) {
  auto next = observer ? std::make_shared<WorkObserver>(std::move(observer)) : nullptr;
  std::lock_guard lock(mutex_);
  std::swap(observer_, next);
}

void SerialQueue::shutdown() {
  std::deque<std::function<void()>> work;
  std::vector<Delayed> delayed;
  bool onOwnThread = false;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    work.swap(work_);
    delayed.swap(delayed_);
    for (auto& armed : timers_) armed.timer->armed_ = false;
    timers_.clear();
    onOwnThread = threadId_ == std::this_thread::get_id();
    wake_.notify_all();
  }
  if (onOwnThread) {
    thread_.detach();
  } else if (thread_.joinable()) {
    thread_.join();
  }
}

void SerialQueue::arm(RepeatingTimer* timer) {
  if (timer->armed_ || stopping_) return;
  timer->armed_ = true;
  timers_.push_back(Armed{timer, timer->weak_from_this()});
}

void SerialQueue::disarm(RepeatingTimer* timer) {
  if (!timer->armed_) return;
  timer->armed_ = false;
  std::erase_if(timers_, [timer](const Armed& armed) { return armed.timer == timer; });
}

void SerialQueue::run() {
  // Wake-ups as close to the deadline as the system allows.
  requestPreciseWakeups();
  nameCurrentThread(label_);

  std::unique_lock lock(mutex_);
  threadId_ = std::this_thread::get_id();

  // Runs one item with the lock released; everything the item owns is
  // destroyed before the lock is taken again.
  auto runUnlocked = [this, &lock](auto&& item) {
    auto observer = observer_;
    lock.unlock();
    const std::uint64_t cpuBefore = observer ? threadCpuNanoseconds() : 0;
    item();
    if (observer) (*observer)(threadCpuNanoseconds() - cpuBefore);
    observer.reset();
    lock.lock();
  };

  while (!stopping_) {
    if (!work_.empty()) {
      auto work = std::move(work_.front());
      work_.pop_front();
      runUnlocked([&work] {
        work();
        work = nullptr;
      });
      continue;
    }

    constexpr auto kNever = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t earliest = kNever;
    auto delayedIt = delayed_.end();
    for (auto it = delayed_.begin(); it != delayed_.end(); ++it) {
      if (it->deadlineNs < earliest ||
          (it->deadlineNs == earliest && delayedIt != delayed_.end() && it->order < delayedIt->order)) {
        earliest = it->deadlineNs;
        delayedIt = it;
      }
    }
    RepeatingTimer* dueTimer = nullptr;
    for (const auto& armed : timers_) {
      RepeatingTimer* timer = armed.timer;
      const std::uint64_t deadline = timer->firstDeadlineNs_ + timer->nextIndex_ * timer->intervalNs_;
      if (deadline < earliest) {
        earliest = deadline;
        dueTimer = timer;
      }
    }
    if (earliest == kNever) {
      wake_.wait(lock);
      continue;
    }
    const std::uint64_t now = hostTimeNanoseconds();
    if (earliest > now) {
      wake_.wait_until(lock, steadyAt(earliest));
      continue;
    }

    if (dueTimer == nullptr) {
      auto work = std::move(delayedIt->work);
      delayed_.erase(delayedIt);
      runUnlocked([&work] {
        work();
        work = nullptr;
      });
      continue;
    }

    std::shared_ptr<RepeatingTimer> timer;
    for (const auto& armed : timers_) {
      if (armed.timer == dueTimer) timer = armed.ref.lock();
    }
    if (!timer) {
      // Its last owner is in its destructor, waiting for the lock to disarm it.
      disarm(dueTimer);
      continue;
    }
    // Fold every deadline that has passed into this one tick.
    const std::uint64_t lastPassed = (now - timer->firstDeadlineNs_) / timer->intervalNs_;
    const std::uint64_t folded = lastPassed - timer->nextIndex_;
    const std::uint64_t previousFired = timer->firedIndex_.load(std::memory_order_relaxed);
    timer->missed_.fetch_add(folded, std::memory_order_relaxed);
    timer->nextIndex_ = lastPassed + 1;
    timer->firedIndex_.store(lastPassed, std::memory_order_relaxed);
    auto handler = timer->event_;
    runUnlocked([this, &timer, &handler, folded, previousFired] {
      // cancel() may have returned since the handler was taken: the tick
      // starts only if the timer is still not cancelled right before it.
      bool cancelled = false;
      {
        std::lock_guard recheck(mutex_);
        cancelled = timer->cancelled_;
      }
      if (!cancelled) {
        if (handler) (*handler)();
        timer->ticks_.fetch_add(1, std::memory_order_relaxed);
      } else {
        // A tick that never ran stands for no deadline.
        timer->missed_.fetch_sub(folded, std::memory_order_relaxed);
        timer->firedIndex_.store(previousFired, std::memory_order_relaxed);
      }
      handler.reset();
      timer.reset();
    });
  }
}

}  // namespace camera::standin
