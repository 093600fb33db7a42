// The relay from the sink stream to the source stream: the sink state
// table, what each reply sends and acknowledges, and late replies.

#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "HostTime.h"

namespace lensbridge::testing {
namespace {

// As a timescale, this makes a MediaTime value count nanoseconds.
constexpr int64_t kNs = 1'000'000'000;

// Three states are walked through on one camera. Off has counter 0 and no timer; Relaying pulls
// from a client; Parked is what remains when one of several clients stops: the counter is still
// above 0 and the timer still lives, but sinkStarted is false and ticks ask nobody. A start from
// Parked resumes relaying, and a stop at 0 changes nothing.
TEST(Relay, SinkStartsAndStopsFollowTheStateTable) {
  const auto hostA = makeClient("hostA");
  const auto hostB = makeClient("hostB");
  enum class Event { start, stop };
  struct Step {
    const char* state;
    Event event;
    // Null on the stop steps, where it is not read.
    camera::ClientRef client;
    uint32_t counter;
    bool sinkStarted;
    size_t liveTimers;
    camera::ClientRef pulledFrom;  // null: a consume tick asks nobody
  };
  const Step steps[] = {
      {"Off, stop", Event::stop, nullptr, 0, false, 0, nullptr},
      {"Off -> Relaying", Event::start, hostA, 1, true, 1, hostA},
      {"Relaying, start", Event::start, hostB, 2, true, 1, hostB},
      {"Relaying -> Parked", Event::stop, nullptr, 1, false, 1, nullptr},
      {"Parked -> Relaying", Event::start, hostA, 2, true, 1, hostA},
      {"Relaying -> Parked", Event::stop, nullptr, 1, false, 1, nullptr},
      {"Parked -> Off", Event::stop, nullptr, 0, false, 0, nullptr},
      {"Off, stop again", Event::stop, nullptr, 0, false, 0, nullptr},
      {"Off -> Relaying", Event::start, hostB, 1, true, 1, hostB},
      {"Relaying -> Off", Event::stop, nullptr, 0, false, 0, nullptr},
  };
  Camera camera;
  auto& device = camera.deviceSource();
  for (const auto& step : steps) {
    SCOPED_TRACE(step.state);
    if (step.event == Event::start) {
      camera.startSink(step.client);
    } else {
      camera.streamSink().stopStream();
    }
    EXPECT_EQ(device.streamingSinkCounter(), step.counter);
    EXPECT_EQ(device.sinkStarted, step.sinkStarted);
    ASSERT_EQ(camera.liveTimers(kConsumeInterval).size(), step.liveTimers);
    EXPECT_EQ(device.hasConsumeBufferTimer(), step.liveTimers == 1);

    // Empties the recorded requests first, so that the check below sees those of this one tick.
    camera.sinkStream().takeRequests();
    // Also run when Parked, where the timer really fires: that is what shows a live timer making
    // no request.
    camera.consumeTick();
    const auto requests = camera.sinkStream().takeRequests();
    if (step.pulledFrom) {
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests[0].client, step.pulledFrom);
    } else {
      EXPECT_TRUE(requests.empty());
    }
  }
  // Starting and stopping the sink alone must never create a placeholder timer, since the source
  // stream was not started here.
  EXPECT_TRUE(camera.liveTimers(kPlaceholderInterval).empty());
}

TEST(Relay, ConsumeTimerIsStrictAtThreeTimesTheFrameRateWithZeroLeeway) {
  Camera camera;
  camera.startSink(makeClient("host"));
  // 1/180 s is a third of the 1/60 s frame interval.
  expectOneStrictTimerOnTimerQueue(camera, 1.0 / 180);
}

// Requests are not held back until a reply comes: four ticks without an answer leave four pending,
// so replies can still arrive in a batch later on.
TEST(Relay, EveryConsumeTickSendsARequestWhetherOrNotEarlierOnesWereAnswered) {
  Camera camera;
  camera.startSink(makeClient("host"));
  for (int i = 0; i < 4; ++i) camera.consumeTick();
  EXPECT_EQ(camera.sinkStream().pendingRequests(), 4u);
}

// Acknowledging depends on the buffer alone, sending on the buffer and a source counter above 0.
// Over the seven steps that counter is 0, 0, 1, 1, 2, 1, 0, so five buffers are acknowledged and
// three of them are sent.
TEST(Relay, EveryReceivedBufferIsAcknowledgedAndSentOnlyWhileTheSourceIsStarted) {
  Camera camera;
  camera.startSink(makeClient("host"));
  auto& sink = camera.sinkStream();
  auto& source = camera.sourceStream();

  struct Step {
    const char* name;
    std::function<void()> before;
    bool hasBuffer;
    bool sent;
  };
  const Step steps[] = {
      {"no source client", [] {}, true, false},
      {"nothing queued", [] {}, false, false},
      {"source started", [&] { camera.streamSource().startStream(); }, true, true},
      {"nothing queued, source started", [] {}, false, false},
      {"second source client", [&] { camera.streamSource().startStream(); }, true, true},
      {"one of two stopped", [&] { camera.streamSource().stopStream(); }, true, true},
      {"last source client stopped", [&] { camera.streamSource().stopStream(); }, true, false},
  };
  uint64_t sequence = 100;
  size_t acks = 0, frames = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.before();
    camera.consumeTick();
    ++sequence;
    // Seven seconds plus the sequence number, for example 7'000'000'101 ns in the first step,
    // gives each buffer a presentation time of its own that can be recognised in the sent frame.
    const int64_t pts = 7 * kNs + static_cast<int64_t>(sequence);
    const auto buffer = step.hasBuffer ? hostBuffer(camera::makeMediaTime(pts, kNs)) : nullptr;
    // Read before the reply is delivered, because the relay stamps the arrival at that moment.
    const int64_t arrival = camera.fake.clockNs;
    ASSERT_TRUE(sink.answerOldest(replyWith(buffer, sequence)));

    acks += step.hasBuffer ? 1 : 0;
    frames += step.sent ? 1 : 0;
    const auto acknowledgements = sink.acknowledgements();
    const auto sent = source.sent();
    // Both sizes are asserted before back() is used below, which would be undefined on an empty
    // list.
    ASSERT_EQ(acknowledgements.size(), acks);
    ASSERT_EQ(sent.size(), frames);
    if (step.hasBuffer) {
      // The acknowledgement carries the arrival time, the frame its own
      // presentation time: neither is derived from the other.
      EXPECT_EQ(acknowledgements.back().sequenceNumber, sequence);
      EXPECT_EQ(acknowledgements.back().hostTimeInNanoseconds,
                hostTimeNanoseconds(camera::makeMediaTime(arrival, kNs)));
      EXPECT_EQ(camera.deviceSource().lastTimingInfo.load().presentationTimeStamp.value, arrival);
    }
    if (step.sent) {
      EXPECT_EQ(sent.back().buffer, buffer) << "the very buffer the host queued";
      EXPECT_EQ(sent.back().hostTimeInNanoseconds, hostTimeNanoseconds(camera::makeMediaTime(pts, kNs)));
      EXPECT_EQ(sent.back().discontinuity, camera::kDiscontinuityNone);
    }
  }
  // Traffic runs one way: frames leave by the source stream and acknowledgements go to the sink
  // stream, never the reverse.
  EXPECT_TRUE(sink.sent().empty());
  EXPECT_TRUE(source.acknowledgements().empty());
}

// A reply that carries both a buffer and an error is handled by its buffer: one frame, one
// acknowledgement. The discontinuity reported by the host is not passed on; the frame goes out
// with none.
TEST(Relay, ReportedErrorsAndDiscontinuitiesAreIgnored) {
  Camera camera;
  camera.streamSource().startStream();
  camera.startSink(makeClient("host"));
  camera.consumeTick();
  auto reply = replyWith(hostBuffer(camera::makeMediaTime(5, 1)), 9);
  reply.discontinuity = 1u << 6;
  reply.hasMoreSampleBuffers = true;
  reply.error = camera::PlatformError{"late"};
  camera.sinkStream().answerOldest(reply);
  ASSERT_EQ(camera.sourceStream().sent().size(), 1u);
  EXPECT_EQ(camera.sourceStream().sent()[0].discontinuity, camera::kDiscontinuityNone);
  EXPECT_EQ(camera.sinkStream().acknowledgements().size(), 1u);
}

// Sending needs a host time, so a frame whose presentation time has no nanosecond value is
// dropped. The acknowledgement uses the arrival time and is therefore still possible: four buffers
// give four acknowledgements and no frames.
TEST(Relay, ABufferWithoutANanosecondTimeIsAcknowledgedButNotSent) {
  const camera::MediaTime times[] = {
      camera::MediaTime{},                                      // invalid
      camera::makeMediaTime(-1, 1'000'000'000),                 // -1 ns
      camera::makeMediaTime(18'446'744'074, 1),                 // 2^64 ns or more
      {0, 0, camera::kMediaTimeFlagValid | camera::kMediaTimeFlagPositiveInfinity, 0},
  };
  Camera camera;
  camera.streamSource().startStream();
  camera.startSink(makeClient("host"));
  uint64_t sequence = 0;
  for (const auto& time : times) {
    camera.consumeTick();
    camera.sinkStream().answerOldest(replyWith(hostBuffer(time), ++sequence));
  }
  EXPECT_TRUE(camera.sourceStream().sent().empty());
  EXPECT_EQ(camera.sinkStream().acknowledgements().size(), std::size(times));
}

TEST(Relay, ALateReplyAfterTheSinkStopIsStillRelayedAndAcknowledged) {
  Camera camera;
  camera.streamSource().startStream();
  camera.startSink(makeClient("host"));
  // Two ticks leave two requests open, which outlive the timer that the stop cancels.
  camera.consumeTick();
  camera.consumeTick();
  camera.streamSink().stopStream();
  EXPECT_FALSE(camera.deviceSource().hasConsumeBufferTimer());

  auto& sink = camera.sinkStream();
  ASSERT_TRUE(sink.answerOldest(replyWith(hostBuffer(camera::makeMediaTime(3, 1)), 1)));
  // The second open request is answered without a buffer, so it adds neither a frame nor an
  // acknowledgement.
  ASSERT_TRUE(sink.answerOldest(replyWith(nullptr, 2)));
  EXPECT_EQ(camera.sourceStream().sent().size(), 1u);
  EXPECT_EQ(sink.acknowledgements().size(), 1u);
  // Placeholder frames are back as well.
  camera.placeholderTick();
  EXPECT_EQ(camera.sourceStream().sent().size(), 2u);
}

// Placeholders are suppressed by the sink being started, not by frames arriving from it. A silent
// host therefore leaves the source without frames until the sink stops.
TEST(Relay, AHostThatQueuesNothingLeavesCameraClientsWithoutFrames) {
  Camera camera;
  camera.streamSource().startStream();
  camera.startSink(makeClient("host"));
  for (int i = 0; i < 6; ++i) {
    camera.consumeTick();
    camera.sinkStream().answerOldest(replyWith(nullptr, static_cast<uint64_t>(i)));
    // Fires at i = 0 and 3, two placeholder ticks to six consume ticks, which matches the 1/60 s
    // and 1/180 s intervals.
    if (i % 3 == 0) camera.placeholderTick();
  }
  EXPECT_TRUE(camera.sourceStream().sent().empty());
  EXPECT_TRUE(camera.sinkStream().acknowledgements().empty());
  camera.streamSink().stopStream();
  camera.placeholderTick();
  EXPECT_EQ(camera.sourceStream().sent().size(), 1u);
}

TEST(Relay, ASinkStartBeforeAnyAuthorisedClientStartsNothing) {
  Camera camera;
  auto& device = camera.deviceSource();
  // The start reports success even though no client has been authorised to pull from; it leaves
  // the counter, the flag and the timers untouched.
  EXPECT_TRUE(camera.streamSink().startStream());
  EXPECT_EQ(device.streamingSinkCounter(), 0u);
  EXPECT_FALSE(device.sinkStarted);
  EXPECT_TRUE(camera.fake.timers().empty());

  // The stop still runs: with a parked second client it would count down.
  camera.startSink(makeClient("host"));
  camera.startSink(makeClient("host"));
  EXPECT_EQ(device.streamingSinkCounter(), 2u);
  // One stop takes the counter from 2 to 1, which shows that the ignored start above was not
  // counted.
  EXPECT_TRUE(camera.streamSink().stopStream());
  EXPECT_EQ(device.streamingSinkCounter(), 1u);
}

// Authorisation, not the start itself, chooses the client: the last one authorised replaces the
// one before, and the timer made by the start pulls from it.
TEST(Relay, TheSinkPullsFromTheClientAuthorisedLast) {
  Camera camera;
  const auto first = makeClient("first");
  const auto second = makeClient("second");
  EXPECT_TRUE(camera.streamSink().authorizedToStartStream(first));
  EXPECT_TRUE(camera.streamSink().authorizedToStartStream(second));
  EXPECT_EQ(camera.streamSink().client, second);
  camera.streamSink().startStream();
  camera.consumeTick();
  EXPECT_EQ(camera.sinkStream().requestedClients(), (std::vector<camera::ClientRef>{second}));
  // The source stream authorises clients independently of the client the sink has stored.
  EXPECT_TRUE(camera.streamSource().authorizedToStartStream(first));
}

TEST(Relay, TheConsumeTimerKeepsItsClientAliveUntilItIsCancelled) {
  Camera camera;
  auto host = makeClient("host");
  // A weak reference observes the client without keeping it alive.
  std::weak_ptr<const camera::Client> watch = host;
  camera.startSink(host);
  // With the stream's reference and the local one gone, what the timer holds is the last strong
  // reference. No consume tick is run here, because a recorded request would hold the client as
  // well.
  camera.streamSink().client.reset();
  host.reset();
  EXPECT_FALSE(watch.expired());
  camera.streamSink().stopStream();
  // Cancelling has to release what the timer held, or a host that has gone would stay in memory.
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace lensbridge::testing
