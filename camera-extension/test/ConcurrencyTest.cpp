// The camera's three sides at once, on real threads: timer ticks on one
// thread (the serial timer queue), consume replies on another (a framework
// queue), starts and stops on a third (the framework's callback queue).
// Run under ThreadSanitizer in the sanitizer build.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CameraFixture.h"

namespace lensbridge::testing {
namespace {

TEST(Concurrency, TicksRepliesAndStartsStopsRunTogether) {
  Camera camera;
  auto& device = camera.deviceSource();
  std::atomic<bool> done{false};
  std::atomic<size_t> buffersReplied{0};
  std::atomic<size_t> ticks{0};

  std::thread timerQueue([&] {
    while (!done.load()) {
      ticks += camera.fake.fireLiveTimers();
      std::this_thread::yield();
    }
  });
  std::thread replyQueue([&] {
    uint64_t sequence = 0;
    while (!done.load()) {
      for (auto& request : camera.sinkStream().takeRequests()) {
        ++sequence;
        const bool hasBuffer = sequence % 3 != 0;
        const auto pts = camera::makeMediaTime(static_cast<int64_t>(sequence) * 1000, 1'000'000'000);
        request.handler(replyWith(hasBuffer ? hostBuffer(pts) : nullptr, sequence));
        buffersReplied += hasBuffer ? 1 : 0;
      }
      std::this_thread::yield();
    }
  });

  // The callback queue: clients come and go, in every interleaving of the
  // two streams; at most one timer of each kind is ever live.
  std::thread callbackQueue([&] {
    for (int round = 0; round < 200; ++round) {
      const auto host = makeClient("host" + std::to_string(round % 2));
      camera.streamSource().startStream();
      camera.startSink(host);
      camera.streamSource().startStream();
      camera.startSink(host);
      EXPECT_LE(camera.liveTimers(kPlaceholderInterval).size(), 1u);
      EXPECT_LE(camera.liveTimers(kConsumeInterval).size(), 1u);
      camera.streamSink().stopStream();
      camera.streamSource().stopStream();
      std::this_thread::yield();
      camera.streamSink().stopStream();
      camera.streamSource().stopStream();
      EXPECT_EQ(camera.liveTimers(kPlaceholderInterval).size(), 0u);
      EXPECT_EQ(camera.liveTimers(kConsumeInterval).size(), 0u);
    }
  });

  callbackQueue.join();
  // Let the other two keep going briefly with nothing started, then stop.
  const size_t ticksAtEnd = ticks.load();
  while (ticks.load() == ticksAtEnd && camera.fake.liveTimers() > 0) std::this_thread::yield();
  done = true;
  timerQueue.join();
  replyQueue.join();

  // Requests still outstanding are answered late, on this thread.
  for (auto& request : camera.sinkStream().takeRequests()) {
    request.handler(replyWith(hostBuffer(camera::makeMediaTime(1, 1)), 0));
    ++buffersReplied;
  }

  EXPECT_EQ(device.streamingCounter(), 0u);
  EXPECT_EQ(device.streamingSinkCounter(), 0u);
  EXPECT_FALSE(device.sinkStarted);
  EXPECT_EQ(camera.fake.liveTimers(), 0u);
  EXPECT_EQ(camera.sinkStream().acknowledgements().size(), buffersReplied.load())
      << "every received buffer is acknowledged";
}

}  // namespace
}  // namespace lensbridge::testing
