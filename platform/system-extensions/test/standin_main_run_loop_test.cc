/*
 * Checks the order, timing and waking of the run loop with real waits on the system clock. Tasks
 * append to a shared vector or note the time, and the test reads the result after the pass
 * returns. Long limits of 30 s are paired with much shorter elapsed-time checks, so a pass that
 * sleeps to its limit fails even if its tasks did run.
 */
#include "system_extensions/standin/standin_main_run_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "system_extensions/system_wall_clock.h"

namespace sysext::standin {
namespace {

using namespace std::chrono_literals;

class StandinMainRunLoopTest : public ::testing::Test {
 protected:
  // Counted from the moment of the call, so two calls with the same delay give different times.
  WallTime in(Seconds delay) const { return clock.now() + delay; }

  SystemWallClock clock;
  StandinMainRunLoop loop{clock};
  std::vector<std::string> ran;
};

TEST_F(StandinMainRunLoopTest, PassRunsQueuedTasksInOrderAndReturnsWithoutWaitingForTheLimit) {
  loop.post([&] { ran.push_back("a"); });
  loop.post([&] { ran.push_back("b"); });
  const auto started = clock.now();
  loop.runOnce(in(30s));
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  // The bound is loose to tolerate a slow machine, yet far below the 30 s limit.
  EXPECT_LT(clock.now() - started, Seconds(5.0));
}

TEST_F(StandinMainRunLoopTest, PassWithNothingToDoReturnsOnceTheLimitHasPassed) {
  const WallTime limit = in(50ms);
  loop.runOnce(limit);
  // The early end of a wait must not end the pass: it returns empty-handed only once the clock has
  // reached the limit.
  EXPECT_FALSE(clock.now() < limit);
  EXPECT_TRUE(ran.empty());
}

TEST_F(StandinMainRunLoopTest, PassWithLimitInThePastReturnsAtOnceAndLeavesFutureTasks) {
  loop.postAt(in(10s), [&] { ran.push_back("later"); });
  const auto started = clock.now();
  // With the limit a second before the start, the pass looks at the queue once and returns without
  // waiting.
  loop.runOnce(started - 1s);
  EXPECT_TRUE(ran.empty());
  EXPECT_LT(clock.now() - started, Seconds(5.0));
}

TEST_F(StandinMainRunLoopTest, TimedTaskWaitsForItsTimeThenRunsInThePassThatReachesIt) {
  const WallTime due = in(80ms);
  std::optional<WallTime> ranAt;
  loop.postAt(due, [&] { ranAt = clock.now(); });

  // This limit falls well before the due time, so the pass is meant to return with the task
  // pending; the next one sleeps until the task is due.
  loop.runOnce(in(1ms));
  loop.runOnce(in(30s));
  ASSERT_TRUE(ranAt.has_value());
  EXPECT_FALSE(*ranAt < due) << "ran before its time";
  EXPECT_LT(clock.now() - due, Seconds(5.0)) << "the pass waited for its limit instead";
}

TEST_F(StandinMainRunLoopTest, TimedTasksJoinTheQueueByTimeThenByOrderGiven) {
  const WallTime soon = in(20ms);
  // Given first but due last, so the later calls must insert ahead of it. The two tasks at `soon`
  // then test the tie rule.
  loop.postAt(soon + 10ms, [&] { ran.push_back("third"); });
  loop.postAt(soon, [&] { ran.push_back("first"); });
  loop.postAt(soon, [&] { ran.push_back("second"); });
  // A pass returns after its first batch, and the third task falls due 10 ms after the others, so
  // more than one pass may be needed.
  const WallTime limit = in(30s);
  while (ran.size() < 3 && clock.now() < limit) loop.runOnce(limit);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(StandinMainRunLoopTest, TasksPostedByATaskRunInTheNextPass) {
  // The inner post happens while the batch is running, so it also needs the pass to have released
  // its mutex.
  loop.post([&] {
    ran.push_back("outer");
    loop.post([&] { ran.push_back("inner"); });
  });
  loop.runOnce(in(30s));
  EXPECT_EQ(ran, std::vector<std::string>{"outer"});
  loop.runOnce(in(30s));
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(StandinMainRunLoopTest, PostFromAnotherThreadWakesAWaitingPass) {
  const auto started = clock.now();
  std::thread poster([&] {
    std::this_thread::sleep_for(20ms);
    loop.post([&] { ran.push_back("from thread"); });
  });
  loop.runOnce(in(30s));
  // A std::thread that is still joinable when destroyed terminates the program.
  poster.join();
  EXPECT_EQ(ran, std::vector<std::string>{"from thread"});
  // Without the wake-up the task would still run when the 30 s wait expired, so this check, not
  // the one above, shows that post woke the pass.
  EXPECT_LT(clock.now() - started, Seconds(10.0));
}

}  // namespace
}  // namespace sysext::standin
