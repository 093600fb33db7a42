// Placeholder frames: the start/stop state table, what each tick sends,
// and the ticks that send nothing.

#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "HostTime.h"

namespace lensbridge::testing {
namespace {

TEST(Placeholder, StartsAndStopsFollowTheStateTable) {
  enum class Event { start, stop };
  struct Step {
    Event event;
    uint32_t counter;
    size_t liveTimers;
    bool sameTimerAsBefore;
  };
  const Step steps[] = {
      {Event::stop, 0, 0, true},    // Idle: a stop changes nothing
      {Event::start, 1, 1, false},  // Idle -> Producing
      {Event::start, 2, 1, false},  // the timer is replaced, never doubled
      {Event::stop, 1, 1, true},    // Producing, same timer
      {Event::start, 2, 1, false},
      {Event::stop, 1, 1, true},
      {Event::stop, 0, 0, true},    // Producing -> Idle, timer cancelled
      {Event::stop, 0, 0, true},
      {Event::start, 1, 1, false},
  };
  Camera camera;
  std::shared_ptr<FakeTimer> previous;
  for (size_t i = 0; i < std::size(steps); ++i) {
    const auto& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    const size_t sentBefore = camera.sourceStream().sent().size();
    if (step.event == Event::start) {
      EXPECT_TRUE(camera.streamSource().startStream());
    } else {
      EXPECT_TRUE(camera.streamSource().stopStream());
    }
    EXPECT_EQ(camera.deviceSource().streamingCounter(), step.counter);
    auto live = camera.liveTimers(kPlaceholderInterval);
    ASSERT_EQ(live.size(), step.liveTimers);
    EXPECT_EQ(camera.deviceSource().hasPlaceholderTimer(), step.liveTimers == 1);
    std::shared_ptr<FakeTimer> current = live.empty() ? nullptr : live[0];
    if (current && previous) {
      EXPECT_EQ(current == previous, step.sameTimerAsBefore);
    }

    // One frame per tick while producing, none while idle.
    camera.placeholderTick();
    EXPECT_EQ(camera.sourceStream().sent().size(), sentBefore + step.liveTimers);
    previous = current;
  }
  // Every timer the camera dropped was cancelled first.
  for (const auto& timer : camera.fake.timers()) {
    if (timer != previous) {
      EXPECT_TRUE(timer->cancelled());
    }
  }
}

TEST(Placeholder, TimerIsStrictSixtyPerSecondWithZeroLeewayOnTheTimerQueue) {
  Camera camera;
  camera.streamSource().startStream();
  expectOneStrictTimerOnTimerQueue(camera, 1.0 / 60);
}

TEST(Placeholder, TickDrawsAPooledBufferAndSendsItStampedWithTheHostClock) {
  Camera camera;
  camera.streamSource().startStream();
  camera.fake.clockNs = 42'000'000'123;
  ASSERT_EQ(camera.placeholderTick(), 1u);

  const auto sent = camera.sourceStream().sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].discontinuity, camera::kDiscontinuityNone);
  auto sample = std::dynamic_pointer_cast<const FakeSampleBuffer>(sent[0].buffer);
  ASSERT_NE(sample, nullptr);
  // The host time passed and the presentation time are the same instant.
  EXPECT_EQ(sample->presentationTimeStamp().value, 42'000'000'123);
  EXPECT_EQ(sent[0].hostTimeInNanoseconds, 42'000'000'123u);
  EXPECT_EQ(hostTimeNanoseconds(sample->presentationTimeStamp()), sent[0].hostTimeInNanoseconds);

  auto pixels = camera.fake.pool->lastBuffer();
  EXPECT_EQ(sample->pixels, pixels) << "the frame is the pool's buffer";
  EXPECT_EQ(pixels->locks, 1);
  EXPECT_EQ(pixels->unlocks, 1);
  EXPECT_FALSE(pixels->locked());
  EXPECT_EQ(camera.fake.image->draws, 1);
  EXPECT_EQ(camera.fake.pool->thresholdsSeen(), (std::vector<uint32_t>{5}));
  EXPECT_TRUE(camera.sinkStream().sent().empty());
}

TEST(Placeholder, TicksThatCannotMakeAFrameSendNothing) {
  struct Case {
    const char* name;
    std::function<void(Camera&)> arrange;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"pool allocation failed",
       [](Camera& c) { c.fake.pool->queueResult(camera::kCVReturnPoolAllocationFailed); },
       {"no available PixelBuffers in PixelBufferPool: -6690"}},
      {"pool at its allocation threshold",
       [](Camera& c) { c.fake.pool->queueResult(camera::kCVReturnWouldExceedAllocationThreshold); },
       {}},
      {"other pool error", [](Camera& c) { c.fake.pool->queueResult(-6660); }, {}},
      {"sample buffer not made", [](Camera& c) { c.fake.sampleBufferStatus = -12731; }, {}},
      {"drawing context not made", [](Camera& c) { c.fake.image->succeeds = false; }, {}},
      {"buffer memory not locked",
       [](Camera& c) {
         auto buffer = std::make_shared<FakePixelBuffer>(8, 4);
         buffer->lockStatus = -6660;
         c.fake.pool->queueResult(camera::kCVReturnSuccess, buffer);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Camera camera;
    camera.streamSource().startStream();
    c.arrange(camera);
    ASSERT_EQ(camera.placeholderTick(), 1u);
    EXPECT_TRUE(camera.sourceStream().sent().empty());
    EXPECT_EQ(camera.fake.logLines(), c.log);
    // The next tick that gets a buffer sends again.
    camera.fake.sampleBufferStatus = camera::kMediaNoErr;
    camera.fake.image->succeeds = true;
    camera.placeholderTick();
    EXPECT_EQ(camera.sourceStream().sent().size(), 1u);
  }
}

TEST(Placeholder, WithoutAPoolAStartIsIgnored) {
  FakePlatform fake;
  configureValidBundle(fake);
  fake.poolCreated = false;
  auto providerSource = startUp(fake.platform(), readCameraConfiguration(fake));
  auto& device = *providerSource->deviceSource;
  device.streamSource().startStream();
  EXPECT_EQ(device.streamingCounter(), 0u);
  EXPECT_FALSE(device.hasPlaceholderTimer());
  EXPECT_TRUE(fake.timers().empty());
  device.streamSource().stopStream();
  EXPECT_EQ(device.streamingCounter(), 0u);
}

TEST(Placeholder, SuppressedWhileTheSinkIsStartedAndBackAtTheNextTickAfterItStops) {
  Camera camera;
  camera.streamSource().startStream();
  camera.startSink(makeClient("host"));
  EXPECT_TRUE(camera.deviceSource().sinkStarted);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(camera.placeholderTick(), 1u) << "the timer keeps firing";
  EXPECT_TRUE(camera.sourceStream().sent().empty());
  EXPECT_TRUE(camera.fake.pool->thresholdsSeen().empty()) << "no buffer is even asked for";

  camera.streamSink().stopStream();
  camera.placeholderTick();
  EXPECT_EQ(camera.sourceStream().sent().size(), 1u);
}

}  // namespace
}  // namespace lensbridge::testing
