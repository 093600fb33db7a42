// The camera's three sides at once, on real threads: timer ticks on one
// thread (the serial timer queue), consume replies on another (a framework
// queue), starts and stops on a third (the framework's callback queue).
// Run under ThreadSanitizer in the sanitizer build.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CameraFixture.h"

namespace lensbridge::testing {
namespace {

// Spins until `done` holds; false after a generous deadline (the other
// threads spin too, so progress never waits on a clock).
template <typename Predicate>
bool waitFor(Predicate done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Waits for a placeholder frame (one over a pool buffer) sent after the call.
bool waitForPlaceholderFrame(const FakeStream& source) {
  const size_t from = source.sentCount();
  return waitFor([&] {
    const auto sent = source.sent();
    for (size_t i = from; i < sent.size(); ++i) {
      if (std::static_pointer_cast<const FakeSampleBuffer>(sent[i].buffer)->pixels) return true;
    }
    return false;
  });
}

TEST(Concurrency, TicksRepliesAndStartsStopsRunTogether) {
  Camera camera;
  auto& device = camera.deviceSource();
  auto& source = camera.sourceStream();
  auto& sink = camera.sinkStream();
  std::atomic<bool> done{false};
  std::atomic<size_t> buffersReplied{0};

  std::thread timerQueue([&] {
    while (!done.load()) {
      camera.fake.fireLiveTimers();
      std::this_thread::yield();
    }
  });
  std::thread replyQueue([&] {
    uint64_t sequence = 0;
    while (!done.load()) {
      for (auto& request : sink.takeRequests()) {
        ++sequence;
        const bool hasBuffer = sequence % 3 != 0;
        const auto pts = camera::makeMediaTime(static_cast<int64_t>(sequence) * 1000, 1'000'000'000);
        request.handler(replyWith(hasBuffer ? hostBuffer(pts) : nullptr, sequence));
        buffersReplied += hasBuffer ? 1 : 0;
      }
      std::this_thread::yield();
    }
  });

  // The callback queue: clients come and go in every interleaving of the
  // two streams, each state held until the other threads have acted in it;
  // at most one timer of each kind is ever live.
  std::thread callbackQueue([&] {
    for (int round = 0; round < 50; ++round) {
      const auto host = makeClient("host" + std::to_string(round % 2));
      const size_t sent = source.sentCount();
      camera.streamSource().startStream();
      EXPECT_TRUE(waitFor([&] { return source.sentCount() > sent; })) << "placeholder frames";

      const size_t acks = sink.acknowledgementCount();
      camera.startSink(host);
      camera.streamSource().startStream();
      camera.startSink(host);
      EXPECT_LE(camera.liveTimers(kPlaceholderInterval).size(), 1u);
      EXPECT_LE(camera.liveTimers(kConsumeInterval).size(), 1u);
      EXPECT_TRUE(waitFor([&] { return sink.acknowledgementCount() > acks; })) << "relayed frames";

      // One sink client parked, one source client left: placeholder frames
      // come back and the consume timer, still live, pulls nothing. The
      // timer thread runs both timers in turn, so once a placeholder frame
      // follows the stop, no pull decided before the stop is in flight.
      camera.streamSink().stopStream();
      camera.streamSource().stopStream();
      EXPECT_TRUE(waitForPlaceholderFrame(source));
      const size_t requests = sink.requestCount();
      EXPECT_TRUE(waitForPlaceholderFrame(source));
      EXPECT_EQ(sink.requestCount(), requests) << "a parked consume timer pulls nothing";
      EXPECT_EQ(camera.liveTimers(kConsumeInterval).size(), 1u);
      camera.streamSink().stopStream();
      camera.streamSource().stopStream();
      EXPECT_EQ(camera.liveTimers(kPlaceholderInterval).size(), 0u);
      EXPECT_EQ(camera.liveTimers(kConsumeInterval).size(), 0u);
    }
  });

  callbackQueue.join();
  done = true;
  timerQueue.join();
  replyQueue.join();

  // Requests still outstanding are answered late, on this thread.
  for (auto& request : sink.takeRequests()) {
    request.handler(replyWith(hostBuffer(camera::makeMediaTime(1, 1)), 0));
    ++buffersReplied;
  }

  EXPECT_EQ(device.streamingCounter(), 0u);
  EXPECT_EQ(device.streamingSinkCounter(), 0u);
  EXPECT_FALSE(device.sinkStarted);
  EXPECT_EQ(camera.fake.liveTimers(), 0u);
  EXPECT_EQ(sink.acknowledgementCount(), buffersReplied.load())
      << "every received buffer is acknowledged";
}

TEST(Concurrency, LastTimingInfoIsReadWholeWhileItIsWritten) {
  // Two writers store times whose value and timescale belong together; a
  // reader must never see one store's value with another's timescale (an
  // invalid time), as it could when each member was an atomic of its own.
  SharedSampleTimingInfo timing;
  std::atomic<bool> stop{false};
  auto writer = [&](int32_t base) {
    for (int32_t i = 1; !stop; i = i % 1000 + 1) {
      timing.storePresentationTimeStamp(camera::makeMediaTime(base + i, base + i));
    }
  };
  std::thread first(writer, 0);
  std::thread second(writer, 1'000'000);
  int torn = 0;
  for (int i = 0; i < 200'000; ++i) {
    const camera::MediaTime t = timing.load().presentationTimeStamp;
    if (t.flags != 0 && t.value != t.timescale) ++torn;
  }
  stop = true;
  first.join();
  second.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace lensbridge::testing
