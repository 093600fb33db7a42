// Placeholder frames: the start/stop state table, what each tick sends,
// and the ticks that send nothing.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "CameraFixture.h"
#include "HostTime.h"

namespace lensbridge::testing {
namespace {

// The steps run in order on one camera, so an inserted or moved step changes what the later ones
// must expect. The counter follows starts minus stops but is held at 0: it is unsigned, and a stop
// while idle must not wrap it round.
TEST(Placeholder, StartsAndStopsFollowTheStateTable) {
  enum class Event { start, stop };
  struct Step {
    Event event;
    uint32_t counter;
    size_t liveTimers;
    // Compared only when a timer is live both after this step and after the one before it; next to
    // an idle step the value is not read.
    bool sameTimerAsBefore;
  };
  const Step steps[] = {
      {Event::stop, 0, 0, true},    // Idle: a stop changes nothing
      {Event::start, 1, 1, false},  // Idle -> Producing
      {Event::start, 2, 1, true},   // the running timer is kept, never doubled
      {Event::stop, 1, 1, true},    // Producing, same timer
      {Event::start, 2, 1, true},
      {Event::stop, 1, 1, true},
      {Event::stop, 0, 0, true},    // Producing -> Idle, timer cancelled
      {Event::stop, 0, 0, true},
      {Event::start, 1, 1, false},  // a new timer after Idle
  };
  Camera camera;
  std::shared_ptr<FakeTimer> previous;
  for (size_t i = 0; i < std::size(steps); ++i) {
    const auto& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    // Taken before the start or stop, so a frame sent by the start itself, outside a tick, would
    // also break the count below.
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
    // liveTimers is 0 or 1 in this table, so it doubles as the number of frames one tick should
    // add.
    EXPECT_EQ(camera.sourceStream().sent().size(), sentBefore + step.liveTimers);
    // After an idle step this becomes null, which drops the comparison for the next timer.
    previous = current;
  }
  // Every timer the camera dropped was cancelled first.
  for (const auto& timer : camera.fake.timers()) {
    // The table ends while producing, so previous holds the one timer that may still be
    // uncancelled.
    if (timer != previous) {
      EXPECT_TRUE(timer->cancelled());
    }
  }
}

TEST(Placeholder, StartsWhileTheTimerRunsNeitherRestartNorAddTicks) {
  // Clients that come and go while another watches once restarted the
  // timer (and its immediate first tick) at every start.
  Camera camera;
  // This first start stays open for the whole test, so the counter never falls to 0 in the loop
  // and the timer is never due for cancelling. The loop's pairs cancel out and the 100 later
  // starts add up: 1 + 0 + 100 = 101.
  camera.streamSource().startStream();
  for (int i = 0; i < 100; ++i) {
    camera.streamSource().startStream();
    camera.streamSource().stopStream();
  }
  for (int i = 0; i < 100; ++i) camera.streamSource().startStream();
  EXPECT_EQ(camera.fake.timers().size(), 1u) << "one timer made, for the first start";
  EXPECT_EQ(camera.deviceSource().streamingCounter(), 101u);
  // The return value counts the timers that fired, not the frames sent; two live timers would give
  // 2 here.
  EXPECT_EQ(camera.placeholderTick(), 1u);
  EXPECT_EQ(camera.sourceStream().sent().size(), 1u);
}

// The content tag tells the camera that a buffer already holds the picture. Over six ticks with
// two pooled buffers, two ticks draw and tag, and the other four send a buffer as it is.
TEST(Placeholder, APooledBufferHoldingThePictureIsSentWithoutDrawing) {
  Camera camera;
  auto first = std::make_shared<FakePixelBuffer>(8, 4);
  auto second = std::make_shared<FakePixelBuffer>(8, 4);
  camera.fake.pool->recycle({first, second});
  camera.streamSource().startStream();
  for (int i = 0; i < 6; ++i) ASSERT_EQ(camera.placeholderTick(), 1u);

  // Each buffer was drawn once, the first time the pool handed it out.
  EXPECT_EQ(camera.fake.image->draws, 2);
  // A single lock over the whole run shows that reuse does not even map the buffer's memory again.
  EXPECT_EQ(first->locks, 1);
  EXPECT_EQ(second->locks, 1);
  EXPECT_NE(first->contentTag(), 0u);
  // The tag belongs to the picture, not to the buffer, so two buffers of one size share it.
  EXPECT_EQ(first->contentTag(), second->contentTag());
  // Every frame still goes out as a sample buffer of its own, with its own
  // time, and every one carries the same picture.
  const auto sent = camera.sourceStream().sent();
  ASSERT_EQ(sent.size(), 6u);
  // Comparing addresses is sound because sent keeps all six sample buffers alive; a freed one
  // could have its address used again.
  std::set<const camera::SampleBuffer*> samples;
  std::set<uint64_t> checksums;
  for (size_t i = 0; i < sent.size(); ++i) {
    samples.insert(sent[i].buffer.get());
    auto sample = std::dynamic_pointer_cast<const FakeSampleBuffer>(sent[i].buffer);
    checksums.insert(std::static_pointer_cast<FakePixelBuffer>(sample->pixels)->checksum());
    if (i > 0) {
      EXPECT_GT(sent[i].hostTimeInNanoseconds, sent[i - 1].hostTimeInNanoseconds);
    }
  }
  EXPECT_EQ(samples.size(), 6u);
  EXPECT_EQ(checksums.size(), 1u);
}

// The first tick draws and reveals the tag, arrange then spoils it, the second tick must draw
// again, and the third must reuse the buffer. Draws therefore go 1, 2, 2 while three frames are
// sent.
TEST(Placeholder, BuffersNotKnownToHoldThePictureAreDrawn) {
  struct Case {
    const char* name;
    // Receives the tag of the drawn picture so that a case can derive a different one: tag ^ 1
    // flips one bit and so can never equal tag.
    std::function<void(FakePixelBuffer& buffer, uint64_t tag)> arrange;
  };
  const Case cases[] = {
      // The pool dropped the tag when it handed the buffer out again.
      {"untagged recycled buffer", [](FakePixelBuffer& b, uint64_t) { b.setContentTag(0); }},
      // A tag some other writer left.
      {"foreign tag", [](FakePixelBuffer& b, uint64_t tag) { b.setContentTag(tag ^ 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Camera camera;
    auto buffer = std::make_shared<FakePixelBuffer>(8, 4);
    camera.fake.pool->recycle({buffer});
    camera.streamSource().startStream();
    camera.placeholderTick();
    const uint64_t tag = buffer->contentTag();
    // Zero means untagged. Without this check the case that sets the tag to 0 might change nothing
    // and prove nothing.
    ASSERT_NE(tag, 0u);
    c.arrange(*buffer, tag);
    camera.placeholderTick();
    EXPECT_EQ(camera.fake.image->draws, 2);
    EXPECT_EQ(buffer->contentTag(), tag) << "tagged again once drawn";
    camera.placeholderTick();
    EXPECT_EQ(camera.fake.image->draws, 2);
    EXPECT_EQ(camera.sourceStream().sent().size(), 3u);
  }
}

TEST(Placeholder, AfterASizeChangeTheFirstFrameOfANewStreamIsDrawnFresh) {
  Camera camera;
  auto small = std::make_shared<FakePixelBuffer>(8, 4);
  camera.fake.pool->recycle({small});
  camera.streamSource().startStream();
  camera.placeholderTick();
  camera.placeholderTick();
  camera.streamSource().stopStream();
  // Two ticks, one draw: the small buffer was reused, so its tag is the valid one for the old
  // size.
  ASSERT_EQ(camera.fake.image->draws, 1);

  // The pool now makes buffers of another size; one even carries the tag of
  // the old size.
  auto large = std::make_shared<FakePixelBuffer>(16, 9);
  // This is the risky case: if the old tag still counted as a match after the restart, the large
  // buffer would go out without the picture ever being drawn into it at 16x9.
  large->setContentTag(small->contentTag());
  camera.fake.pool->recycle({large});
  camera.streamSource().startStream();
  camera.placeholderTick();
  EXPECT_EQ(camera.fake.image->draws, 2);
  EXPECT_EQ(large->locks, 1);
  // The new size must give a new tag, or small and large buffers could be mistaken for each other.
  EXPECT_NE(large->contentTag(), small->contentTag());
  camera.placeholderTick();
  EXPECT_EQ(camera.fake.image->draws, 2);
}

// A tag left on a buffer whose drawing failed would make the next tick send it as if it held the
// picture.
TEST(Placeholder, AFailedDrawLeavesNoTag) {
  Camera camera;
  auto buffer = std::make_shared<FakePixelBuffer>(8, 4);
  camera.fake.pool->recycle({buffer});
  camera.streamSource().startStream();
  camera.placeholderTick();
  // Clearing the tag forces the next tick to draw; otherwise it would reuse the buffer and never
  // reach the failing image.
  buffer->setContentTag(0);
  camera.fake.image->succeeds = false;
  camera.placeholderTick();
  EXPECT_EQ(buffer->contentTag(), 0u);
  camera.fake.image->succeeds = true;
  camera.placeholderTick();
  // Failed attempts count as draws too: success, failure, success make 3 draws but 2 frames.
  EXPECT_EQ(camera.fake.image->draws, 3);
  EXPECT_EQ(camera.sourceStream().sent().size(), 2u);
}

TEST(Placeholder, TimerIsStrictSixtyPerSecondWithZeroLeewayOnTheTimerQueue) {
  Camera camera;
  camera.streamSource().startStream();
  expectOneStrictTimerOnTimerQueue(camera, 1.0 / 60);
}

TEST(Placeholder, TickDrawsAPooledBufferAndSendsItStampedWithTheHostClock) {
  Camera camera;
  camera.streamSource().startStream();
  // Set after the start, so the stamp must come from the clock at the tick. The odd last digits,
  // 123, would expose any rounding to microseconds or coarser.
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
  // Ties the two times together through the conversion the camera's callers see: the presentation
  // time converted to nanoseconds must give the host time exactly.
  EXPECT_EQ(hostTimeNanoseconds(sample->presentationTimeStamp()), sent[0].hostTimeInNanoseconds);

  auto pixels = camera.fake.pool->lastBuffer();
  EXPECT_EQ(sample->pixels, pixels) << "the frame is the pool's buffer";
  EXPECT_EQ(pixels->locks, 1);
  // Locks and unlocks must balance before the buffer is sent.
  EXPECT_EQ(pixels->unlocks, 1);
  EXPECT_FALSE(pixels->locked());
  EXPECT_EQ(camera.fake.image->draws, 1);
  // One entry means the pool was asked once in this tick, with an allocation threshold of 5.
  EXPECT_EQ(camera.fake.pool->thresholdsSeen(), (std::vector<uint32_t>{5}));
  EXPECT_TRUE(camera.sinkStream().sent().empty());
}

// Each case breaks one stage between the pool and the sample buffer, on a fresh camera, so log is
// the complete expected output. Among these failures only a failed pool allocation is logged;
// reaching the threshold is silent.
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
         // Here the pool succeeds but hands out a buffer that refuses to be locked, so the failure
         // comes one stage later than in the pool cases.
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
    // The timer still fires; a failed tick neither cancels it nor stops later ticks.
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
  // Must be set before startUp, since the pool is made during start-up.
  fake.poolCreated = false;
  auto providerSource = startUp(fake.platform(), readCameraConfiguration(fake));
  auto& device = *providerSource->deviceSource;
  device.streamSource().startStream();
  // An ignored start is not counted, so the stop below meets a counter of 0 and must leave it
  // there.
  EXPECT_EQ(device.streamingCounter(), 0u);
  EXPECT_FALSE(device.hasPlaceholderTimer());
  EXPECT_TRUE(fake.timers().empty());
  device.streamSource().stopStream();
  EXPECT_EQ(device.streamingCounter(), 0u);
}

// The sink does not touch the placeholder timer: ticks go on and each checks sinkStarted. That is
// why frames return at the next tick with no new start of the source.
TEST(Placeholder, SuppressedWhileTheSinkIsStartedAndBackAtTheNextTickAfterItStops) {
  Camera camera;
  camera.streamSource().startStream();
  camera.startSink(makeClient("host"));
  EXPECT_TRUE(camera.deviceSource().sinkStarted);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(camera.placeholderTick(), 1u) << "the timer keeps firing";
  EXPECT_TRUE(camera.sourceStream().sent().empty());
  // The sink check comes before the pool request, so suppressed ticks take no buffers from the
  // pool.
  EXPECT_TRUE(camera.fake.pool->thresholdsSeen().empty()) << "no buffer is even asked for";

  camera.streamSink().stopStream();
  camera.placeholderTick();
  EXPECT_EQ(camera.sourceStream().sent().size(), 1u);
}

}  // namespace
}  // namespace lensbridge::testing
