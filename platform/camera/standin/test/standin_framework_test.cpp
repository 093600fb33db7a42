// The framework's objects and its system side, driven with minimal source
// objects: buffers travel by reference, consume requests are answered later
// on the reply queue, calls into sources happen on the callback queue.
#include "standin_framework.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "host_clock.h"
#include "pixel_buffer_pool.h"

namespace camera::standin {
namespace {

using namespace std::chrono_literals;

// Keeps what the stream delivers so that a test can compare it afterwards. It holds references, so
// a recorded buffer stays alive and can be compared by identity.
class RecordingClient final : public StreamClient {
 public:
  using StreamClient::StreamClient;
  void didReceive(const SampleBufferRef& buffer, uint64_t hostTimeNs) const override {
    std::lock_guard lock(mutex_);
    received_.push_back(buffer);
    hostTimes_.push_back(hostTimeNs);
  }
  void didOutput(const ScheduledOutput& output) const override {
    std::lock_guard lock(mutex_);
    outputs_.push_back(output);
  }
  // Returns a copy made under the lock, so the test can go through it while further deliveries
  // arrive.
  std::vector<SampleBufferRef> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::vector<ScheduledOutput> outputs() const {
    std::lock_guard lock(mutex_);
    return outputs_;
  }

 private:
  // The callbacks are const in the interface, so the lock and the records they change have to be
  // mutable.
  mutable std::mutex mutex_;
  mutable std::vector<SampleBufferRef> received_;
  mutable std::vector<uint64_t> hostTimes_;
  mutable std::vector<ScheduledOutput> outputs_;
};

// Source objects that note the queue they are called on.
struct Sources final : ProviderSource, DeviceSource, StreamSource {
  // While this is null, check() counts nothing. A test sets it once the service has started and
  // the queue is known.
  std::shared_ptr<SerialQueue> expectedQueue;
  std::atomic<int> wrongQueue{0};
  std::atomic<int> starts{0};
  std::atomic<int> stops{0};
  bool authorizeAnswer = true;
  // Counts a call from the wrong queue instead of asserting, so the test reads one total at the
  // end. Casting away const is allowed because the Sources object itself is not const; it is
  // needed because availableProperties() is a const method. Only methods that call check() take
  // part in the count.
  void check() const {
    if (expectedQueue && !expectedQueue->isCurrent()) ++const_cast<std::atomic<int>&>(wrongQueue);
  }
  bool connect(const ClientRef&) override { return check(), true; }
  void disconnect(const ClientRef&) override { check(); }
  PropertySet availableProperties() const override {
    check();
    return {PropertyKey::providerName};
  }
  ProviderProperties providerProperties(const PropertySet&) override { return check(), ProviderProperties{"p", {}}; }
  bool setProviderProperties(const ProviderProperties&) override { return true; }
  DeviceProperties deviceProperties(const PropertySet&) override { return check(), DeviceProperties{}; }
  bool setDeviceProperties(const DeviceProperties&) override { return true; }
  std::vector<StreamFormatRef> formats() const override { return {}; }
  StreamProperties streamProperties(const PropertySet&) override { return check(), StreamProperties{}; }
  bool setStreamProperties(const StreamProperties&) override { return check(), true; }
  bool authorizedToStartStream(const ClientRef&) override { return check(), authorizeAnswer; }
  // The comma operator runs check() and the increment first and then yields true. Tests read the
  // counter to see whether a start really reached the source.
  bool startStream() override { return check(), ++starts, true; }
  bool stopStream() override { return check(), ++stops, true; }
};

class StandinFrameworkTest : public ::testing::Test {
 protected:
  // Builds a provider with one device and two streams, but does not start the service, so each
  // test decides when the system side may see them.
  void SetUp() override {
    provider = framework.makeProvider(sources, nullptr);
    device = framework.makeDevice("Device", Uuid{{1}}, std::nullopt, sources);
    sourceStream = framework.makeStream("Source", Uuid{{2}}, StreamDirection::source, StreamClockType::hostTime, sources);
    sinkStream = framework.makeStream("Sink", Uuid{{3}}, StreamDirection::sink, StreamClockType::hostTime, sources);
    // addStream and addDevice return an error, so false means the object was accepted. ASSERT
    // keeps a test from running on a half-built tree.
    ASSERT_FALSE(device->addStream(*sourceStream));
    ASSERT_FALSE(device->addStream(*sinkStream));
    ASSERT_FALSE(provider->addDevice(*device));
    format = framework.createVideoFormatDescription(kPixelFormat32BGRA, 64, 32).object;
    // The size and pixel format must equal those of `format` above, or frame() would be refused
    // with kSampleBufferInvalidMediaFormat.
    pool = MemoryPixelBufferPool::create({64, 32, kPixelFormat32BGRA, true}).pool;
  }

  // Each call wraps a pixel buffer in a new sample buffer, so tests can tell frames apart by
  // reference. Threshold 0 lets them hold as many as they need.
  SampleBufferRef frame(int64_t ptsNs) {
    auto result = framework.createSampleBufferForImageBuffer(pool->createPixelBuffer({0}).buffer, format,
                                                             {{}, makeMediaTime(ptsNs, kHostTimeScale), {}});
    EXPECT_EQ(result.status, kMediaNoErr);
    return result.buffer;
  }

  StandinFramework framework;
  // Holds atomics and so cannot be copied: the provider, device and streams all call this one
  // object. It is declared before them and therefore destroyed after them.
  Sources sources;
  ProviderRef provider;
  DeviceRef device;
  StreamRef sourceStream, sinkStream;
  VideoFormatDescriptionRef format;
  std::shared_ptr<MemoryPixelBufferPool> pool;
};

TEST_F(StandinFrameworkTest, SystemSideWaitsForTheServiceThenCallsOnTheCallbackQueue) {
  auto client = std::make_shared<RecordingClient>("cam1");
  EXPECT_EQ(framework.findStream(StreamDirection::source), nullptr);
  EXPECT_FALSE(framework.connect(client));  // nothing before startService
  framework.startService(*provider);
  ASSERT_EQ(framework.findStream(StreamDirection::source), sourceStream.get());
  ASSERT_EQ(framework.findStream(StreamDirection::sink), sinkStream.get());
  // Set after startService and before the first call into the sources, so every checked call below
  // is compared with the provider's queue.
  sources.expectedQueue = framework.servedProvider()->queue();

  auto& source = *framework.findStream(StreamDirection::source);
  EXPECT_TRUE(framework.connect(client));
  EXPECT_TRUE(framework.authorize(source, client));
  EXPECT_TRUE(framework.start(source, client));
  EXPECT_TRUE(framework.queryProvider());
  EXPECT_TRUE(framework.queryDevice(*framework.firstDevice()));
  EXPECT_TRUE(framework.queryStream(source));
  EXPECT_TRUE(framework.setStreamProperties(source, {}));
  EXPECT_TRUE(framework.stop(source, client));
  EXPECT_EQ(sources.starts.load(), 1);
  EXPECT_EQ(sources.stops.load(), 1);
  // Read after all the calls above have returned; one call made directly on the test's thread
  // would already make it non-zero.
  EXPECT_EQ(sources.wrongQueue.load(), 0);
}

TEST_F(StandinFrameworkTest, SendHandsTheSameBufferToEveryStartedClient) {
  framework.startService(*provider);
  auto& source = *framework.findStream(StreamDirection::source);
  auto a = std::make_shared<RecordingClient>("a");
  auto b = std::make_shared<RecordingClient>("b");
  auto late = std::make_shared<RecordingClient>("late");
  framework.start(source, a);
  framework.start(source, b);
  auto first = frame(1);
  source.sendSampleBuffer(first, kDiscontinuityNone, 1);
  // From here on b gets nothing, while `late` gets only what is sent after its start; earlier
  // frames are not replayed.
  framework.stop(source, b);
  framework.start(source, late);
  auto second = frame(2);
  source.sendSampleBuffer(second, kDiscontinuityNone, 2);
  // Sink streams send nothing.
  sinkStream->sendSampleBuffer(frame(3), kDiscontinuityNone, 3);

  // The records are read without waiting, so the test relies on delivery being finished when
  // sendSampleBuffer returns. Comparing references shows that no client got a copy.
  EXPECT_EQ(a->received(), (std::vector<SampleBufferRef>{first, second}));
  EXPECT_EQ(b->received(), (std::vector<SampleBufferRef>{first}));
  EXPECT_EQ(late->received(), (std::vector<SampleBufferRef>{second}));
}

TEST_F(StandinFrameworkTest, ConsumeAnswersLaterOnTheReplyQueueWithTheQueuedObject) {
  framework.startService(*provider);
  auto host = std::make_shared<RecordingClient>("host");
  auto queued = frame(42);
  // A client holds one unconsumed buffer at most. The result says whether an older one was
  // replaced: false for frame 41, true when frame 42 takes its place.
  EXPECT_FALSE(host->enqueue(frame(41), 6));
  EXPECT_TRUE(host->enqueue(queued, 7));  // replaces the unconsumed one

  // One promise for each reply lets the test block until both have come. That wait also matters
  // for lifetime, since the callbacks refer to locals of this test.
  std::promise<ConsumeReply> first, second;
  // Answered on the reply queue, so never from inside the call.
  std::atomic<bool> onReplyQueue{true};
  sinkStream->consumeSampleBuffer(host, [&](ConsumeReply reply) {
    // The flag has to be set before set_value, because the promise is what lets the test thread go
    // on and read it.
    if (!framework.replyQueue()->isCurrent()) onReplyQueue = false;
    first.set_value(std::move(reply));
  });
  // The first request has taken the only buffer, so this one is still answered, but with a null
  // buffer and an error.
  sinkStream->consumeSampleBuffer(host, [&](ConsumeReply reply) { second.set_value(std::move(reply)); });

  ConsumeReply got = first.get_future().get();
  EXPECT_EQ(got.sampleBuffer, queued);  // the very object, not a copy
  EXPECT_EQ(got.sequenceNumber, 7u);
  EXPECT_FALSE(got.error);
  ConsumeReply empty = second.get_future().get();
  EXPECT_EQ(empty.sampleBuffer, nullptr);
  EXPECT_TRUE(empty.error);
  EXPECT_TRUE(onReplyQueue);
}

// Only the lower bound of 30 ms is checked, so a busy machine that answers later does not fail the
// test. Consuming works here without startService.
TEST_F(StandinFrameworkTest, DelayedRepliesComeNoSoonerThanTheDelay) {
  framework.setReplyDelayNanoseconds(30'000'000);
  auto host = std::make_shared<RecordingClient>("host");
  host->enqueue(frame(1), 1);
  std::promise<uint64_t> answeredAt;
  // Taken before the request, so the measured time covers the whole delay; a reading after the
  // call could come out too short.
  const uint64_t askedAt = hostTimeNanoseconds();
  sinkStream->consumeSampleBuffer(host, [&](ConsumeReply) { answeredAt.set_value(hostTimeNanoseconds()); });
  EXPECT_GE(answeredAt.get_future().get() - askedAt, 30'000'000u);
}

TEST_F(StandinFrameworkTest, AcknowledgementsReachTheSinkClients) {
  framework.startService(*provider);
  auto& sink = *framework.findStream(StreamDirection::sink);
  auto host = std::make_shared<RecordingClient>("host");
  framework.authorize(sink, host);
  framework.start(sink, host);
  // The sequence number 9 and host time 1234 must arrive unchanged. As with sent frames, the
  // record is read directly after the call.
  sink.notifyScheduledOutputChanged({9, 1234});
  ASSERT_EQ(host->outputs().size(), 1u);
  EXPECT_EQ(host->outputs()[0].sequenceNumber, 9u);
  EXPECT_EQ(host->outputs()[0].hostTimeInNanoseconds, 1234u);
}

TEST_F(StandinFrameworkTest, RefusesObjectsThatDoNotFit) {
  // A second stream with an identifier in use, and one added twice.
  auto clash = framework.makeStream("Clash", Uuid{{2}}, StreamDirection::source, StreamClockType::hostTime, sources);
  EXPECT_TRUE(device->addStream(*clash));
  EXPECT_TRUE(device->addStream(*sourceStream));
  EXPECT_TRUE(provider->addDevice(*device));

  // Sample buffers must match their format description.
  auto otherSize = MemoryPixelBufferPool::create({32, 32, kPixelFormat32BGRA, true}).pool;
  EXPECT_EQ(framework.createSampleBufferForImageBuffer(otherSize->createPixelBuffer({0}).buffer, format, {}).status,
            kSampleBufferInvalidMediaFormat);
  EXPECT_EQ(framework.createSampleBufferForImageBuffer(nullptr, format, {}).status,
            kSampleBufferRequiredParameterMissing);
  EXPECT_EQ(framework.createVideoFormatDescription(kPixelFormat32BGRA, 0, 1080).status,
            kFormatDescriptionInvalidParameter);
}

}  // namespace
}  // namespace camera::standin

namespace camera::standin {
namespace {

// Starts are kept per client: a second start or an unmatched stop for a known client returns false
// and does not reach the source. Every accepted start does reach it, even if another client has
// already started the stream.
TEST_F(StandinFrameworkTest, StopsArePairedWithStartsPerClient) {
  framework.startService(*provider);
  auto& source = *framework.findStream(StreamDirection::source);
  auto cam = std::make_shared<RecordingClient>("cam");
  auto stranger = std::make_shared<RecordingClient>("stranger");
  // (action, client, expected result, starts and stops the source saw after it)
  struct Step {
    bool start;
    StreamClientRef client;
    bool result;
    int starts, stops;
  };
  const Step steps[] = {
      {false, cam, false, 0, 0},      // never started: nothing to stop
      {true, cam, true, 1, 0},
      {true, cam, false, 1, 0},       // already started for this client
      {false, stranger, false, 1, 0}, // a client that never started it
      {true, nullptr, true, 2, 0},    // starts for no known client may repeat
      {true, nullptr, true, 3, 0},
      {false, nullptr, true, 3, 1},
      {false, cam, true, 3, 2},
      {false, cam, false, 3, 2},
  };
  // The steps share one stream, so each expected count builds on the steps before it and their
  // order cannot be changed.
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    const bool result = s.start ? framework.start(source, s.client) : framework.stop(source, s.client);
    EXPECT_EQ(result, s.result) << "step " << i;
    EXPECT_EQ(sources.starts.load(), s.starts) << "step " << i;
    EXPECT_EQ(sources.stops.load(), s.stops) << "step " << i;
  }
  // cam has stopped, and of the two starts with a null client one was stopped, so 3 starts less 2
  // stops leave 1.
  EXPECT_EQ(source.startedClientCount(), 1u);  // the second start for no client
}

}  // namespace
}  // namespace camera::standin
