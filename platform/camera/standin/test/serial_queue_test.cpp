// Serial queues and strict timers, with real threads and the real clock.
// Timing checks are structural (grid alignment, ordering, no tick after a
// cancel) so that a loaded machine cannot break them; how precise the
// timers are is measured by the camera benchmark.
#include "serial_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "host_clock.h"
#include "standin_dispatch.h"

namespace camera::standin {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t kMs = 1'000'000;

// Waits up to `limit` for `done` to hold.
template <typename Pred>
bool waitFor(Pred done, std::chrono::milliseconds limit = 5s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class SerialQueueTest : public ::testing::Test {
 protected:
  void TearDown() override { queue->shutdown(); }
  std::shared_ptr<SerialQueue> queue = SerialQueue::create("test.queue");
};

TEST_F(SerialQueueTest, RunsWorkInOrderOnItsOwnThread) {
  std::vector<int> order;
  std::atomic<bool> allOnQueue{true};
  for (int i = 0; i < 100; ++i) {
    queue->async([&, i] {
      if (!queue->isCurrent()) allOnQueue = false;
      order.push_back(i);
    });
  }
  ASSERT_TRUE(queue->sync([] {}));
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_TRUE(allOnQueue);
  EXPECT_FALSE(queue->isCurrent());
}

TEST_F(SerialQueueTest, SyncFromItsOwnThreadRunsInline) {
  bool inner = false;
  ASSERT_TRUE(queue->sync([&] { EXPECT_TRUE(queue->sync([&] { inner = true; })); }));
  EXPECT_TRUE(inner);
}

TEST_F(SerialQueueTest, DelayedWorkRunsNoEarlierThanItsDeadline) {
  const uint64_t deadline = hostTimeNanoseconds() + 20 * kMs;
  std::atomic<uint64_t> ranAt{0};
  queue->asyncAt(deadline, [&] { ranAt = hostTimeNanoseconds(); });
  queue->async([] {});  // immediate work does not wait for the delayed item
  ASSERT_TRUE(waitFor([&] { return ranAt.load() != 0; }));
  EXPECT_GE(ranAt.load(), deadline);
}

TEST_F(SerialQueueTest, ShutDownQueueRefusesWork) {
  queue->shutdown();
  bool ran = false;
  EXPECT_FALSE(queue->sync([&] { ran = true; }));
  queue->async([&] { ran = true; });
  EXPECT_FALSE(ran);
}

TEST_F(SerialQueueTest, TimerTicksSitOnTheGridOfTheFirstDeadline) {
  constexpr uint64_t interval = 4 * kMs;
  const uint64_t first = hostTimeNanoseconds() + 2 * kMs;
  struct Tick {
    uint64_t index, at;
  };
  std::mutex mutex;
  std::vector<Tick> ticks;
  auto timer = queue->makeTimer();
  RepeatingTimer* self = timer.get();
  timer->setEventHandler([&] {
    const Tick tick{self->firedDeadlineIndex(), hostTimeNanoseconds()};
    std::lock_guard lock(mutex);
    ticks.push_back(tick);
  });
  timer->scheduleAt(first, interval);
  timer->resume();
  ASSERT_TRUE(waitFor([&] {
    std::lock_guard lock(mutex);
    return ticks.size() >= 20;
  }));
  timer->cancel();
  ASSERT_TRUE(queue->sync([] {}));  // a tick running at the cancel has finished

  std::lock_guard lock(mutex);
  // Each tick runs at or after its deadline on the grid, each for a later
  // deadline than the one before; a late tick stands for every deadline it
  // missed, so ticks and missed deadlines add up to the grid.
  for (size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_GE(ticks[i].at, first + ticks[i].index * interval) << "tick " << i << " ran early";
    if (i > 0) {
      EXPECT_GT(ticks[i].index, ticks[i - 1].index) << "tick " << i;
    }
  }
  // The first tick is for deadline 0, unless the queue was late for it (a
  // loaded machine): then the deadlines before its own count as missed.
  EXPECT_LE(ticks.front().index, timer->missedDeadlines());
  EXPECT_EQ(timer->ticks() + timer->missedDeadlines(), ticks.back().index + 1);
}

TEST_F(SerialQueueTest, LateTimerFiresOnceForTheDeadlinesItMissed) {
  auto timer = queue->makeTimer();
  timer->setEventHandler([] {});
  // Hold the queue for 60 ms across a 5 ms grid, then let it go.
  std::atomic<bool> release{false};
  queue->async([&] {
    while (!release) std::this_thread::sleep_for(1ms);
  });
  timer->scheduleAt(hostTimeNanoseconds(), 5 * kMs);
  timer->resume();
  std::this_thread::sleep_for(60ms);
  release = true;
  ASSERT_TRUE(waitFor([&] { return timer->ticks() >= 1; }));
  timer->cancel();
  ASSERT_TRUE(queue->sync([] {}));
  // No burst of catch-up ticks: the deadlines passed while the queue was
  // held were folded into one tick.
  EXPECT_GE(timer->missedDeadlines(), 10u);
  EXPECT_EQ(timer->ticks() + timer->missedDeadlines(), timer->firedDeadlineIndex() + 1);
}

TEST_F(SerialQueueTest, NoTickStartsAfterCancelReturns) {
  // Cancelled from three places: another thread, the timer's own handler,
  // and by dropping the last reference.
  enum class How { otherThread, ownHandler, dropped };
  for (How how : {How::otherThread, How::ownHandler, How::dropped}) {
    SCOPED_TRACE(static_cast<int>(how));
    std::atomic<int> ticks{0};
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> capturedWatch = captured;
    auto timer = queue->makeTimer();
    std::weak_ptr<RepeatingTimer> self = timer;
    timer->setEventHandler([&, captured, self, how] {
      if (++ticks == 5 && how == How::ownHandler) self.lock()->cancel();
    });
    captured.reset();
    timer->scheduleAt(hostTimeNanoseconds(), 1 * kMs);
    timer->resume();
    ASSERT_TRUE(waitFor([&] { return ticks.load() >= 5; }));
    if (how == How::otherThread) {
      timer->cancel();
    } else if (how == How::dropped) {
      timer.reset();
    }
    ASSERT_TRUE(queue->sync([] {}));  // a tick running at the cancel has finished
    const int settled = ticks.load();
    std::this_thread::sleep_for(15ms);
    ASSERT_TRUE(queue->sync([] {}));
    EXPECT_EQ(ticks.load(), settled);
    if (how == How::ownHandler) {
      EXPECT_EQ(settled, 5);
    }
    // The handler, and what it captured, is released.
    EXPECT_TRUE(capturedWatch.expired());
  }
}

TEST_F(SerialQueueTest, CancelInTheMidstOfTicksLetsAtMostTheOneInProgressRun) {
  // A timer due all the time, cancelled from another thread while its ticks
  // are being picked: past the cancel, only a tick already begun may run.
  for (int round = 0; round < 200; ++round) {
    std::atomic<int> begun{0};
    auto timer = queue->makeTimer();
    timer->setEventHandler([&] { ++begun; });
    timer->scheduleAt(hostTimeNanoseconds(), 1000);
    timer->resume();
    while (begun.load() < 2) std::this_thread::yield();
    timer->cancel();
    const int atCancel = begun.load();
    ASSERT_TRUE(queue->sync([] {}));
    ASSERT_LE(begun.load(), atCancel + 1) << "round " << round;
  }
}

TEST_F(SerialQueueTest, TicksAndWorkNeverOverlap) {
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::atomic<int> runs{0};
  auto body = [&] {
    if (inside.fetch_add(1) != 0) overlapped = true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    inside.fetch_sub(1);
    ++runs;
  };
  auto a = queue->makeTimer();
  auto b = queue->makeTimer();
  a->setEventHandler(body);
  b->setEventHandler(body);
  a->scheduleAt(hostTimeNanoseconds(), 1 * kMs);
  b->scheduleAt(hostTimeNanoseconds(), 1 * kMs / 3);
  a->resume();
  b->resume();
  std::thread poster([&] {
    for (int i = 0; i < 50; ++i) {
      queue->async(body);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  poster.join();
  ASSERT_TRUE(waitFor([&] { return runs.load() >= 100; }));
  a->cancel();
  b->cancel();
  ASSERT_TRUE(queue->sync([] {}));  // the posted items have all run
  EXPECT_FALSE(overlapped);
}

TEST_F(SerialQueueTest, UnscheduledOrUnresumedTimerNeverFires) {
  std::atomic<int> ticks{0};
  auto neverResumed = queue->makeTimer();
  neverResumed->setEventHandler([&] { ++ticks; });
  neverResumed->scheduleAt(hostTimeNanoseconds(), 1 * kMs);
  auto neverScheduled = queue->makeTimer();
  neverScheduled->setEventHandler([&] { ++ticks; });
  neverScheduled->resume();
  std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(queue->sync([] {}));
  EXPECT_EQ(ticks.load(), 0);
}

TEST(StandinDispatchTest, TimersFromTheInterfaceFireOnTheirQueue) {
  StandinDispatch dispatch;
  SerialQueueRef queue = dispatch.createSerialQueue({"timerQueue", QualityOfService::userInteractive, true,
                                                     QualityOfService::userInteractive});
  auto ours = dispatch.queueNamed("timerQueue");
  ASSERT_EQ(ours, queue);
  EXPECT_EQ(dispatch.queueNamed("no such queue"), nullptr);

  std::atomic<int> ticks{0};
  std::atomic<bool> onQueue{true};
  RepeatingTimerRef timer = dispatch.createTimer(*queue, true);
  timer->setEventHandler([&] {
    if (!ours->isCurrent()) onQueue = false;
    ++ticks;
  });
  timer->schedule(1.0 / 180, 0.0);
  timer->resume();
  ASSERT_TRUE(waitFor([&] { return ticks.load() >= 3; }));
  timer->cancel();
  EXPECT_TRUE(onQueue);
  dispatch.shutdownQueues();
}

}  // namespace
}  // namespace camera::standin
