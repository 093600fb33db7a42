/*
 * Stands in for the whole platform with one object, FakePlatform, which implements each interface
 * and makes the other fakes. A test sets the knobs first, starts the camera on platform(), then
 * drives it through the recorded streams and timers and reads back what they collected. Knobs for
 * refusing a device or stream are copied when the provider or device is made, so they must be set
 * before start-up. Devices and streams are recorded by raw pointer in the provider and device,
 * while the platform's own shared pointers keep the fakes alive.
 */
#pragma once
// Recording fakes of the camera-framework interface. Every call the camera
// makes is recorded; timers fire only when a test fires them, and consume
// requests wait until a test answers them. Thread-safe, so the concurrency
// tests can drive them from several threads.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "camera/Platform.h"

namespace lensbridge::testing {

// Thrown by FakePlatform::stop() in throwException mode. It does not derive from std::exception,
// so a test has to catch this type by name.
struct FatalStopped {
  std::string message;
};

struct FakeClient : camera::Client {
  explicit FakeClient(std::string name) : name(std::move(name)) {}
  std::string name;
};

// Its members are const, so a test can read them without a lock or an accessor.
class FakeFormatDescription : public camera::VideoFormatDescription {
 public:
  FakeFormatDescription(uint32_t codec, int32_t width, int32_t height)
      : codec(codec), width(width), height(height) {}
  uint32_t mediaSubType() const override { return codec; }
  const uint32_t codec;
  const int32_t width;
  const int32_t height;
};

struct FakeStreamFormat : camera::StreamFormat {
  camera::VideoFormatDescriptionRef description;
  camera::MediaTime maxFrameDuration;
  camera::MediaTime minFrameDuration;
};

// A pixel buffer in plain memory whose address can be had only while it is locked. It has no
// mutex, so a test that shares one between threads must order the accesses itself.
class FakePixelBuffer : public camera::PixelBuffer {
 public:
  // Four bytes per pixel with no row padding, all zero at first: 8 by 4 pixels take 128 bytes in
  // rows of 32.
  FakePixelBuffer(size_t width, size_t height) : width_(width), height_(height), memory_(width * height * 4) {}
  camera::PixelBufferStatus lockBaseAddress(uint64_t flags) override;
  camera::PixelBufferStatus unlockBaseAddress(uint64_t flags) override;
  // Null while unlocked, so code that skips the lock gets no memory to write to. The const_cast is
  // needed because the accessor is const but callers draw through the pointer.
  void* baseAddress() const override { return locked_ ? const_cast<uint8_t*>(memory_.data()) : nullptr; }
  size_t width() const override { return width_; }
  size_t height() const override { return height_; }
  size_t bytesPerRow() const override { return width_ * 4; }
  // Zero until set. Locking and unlocking leave it alone, so it stays with the buffer when a pool
  // hands it out again.
  uint64_t contentTag() const override { return tag_; }
  void setContentTag(uint64_t tag) override { tag_ = tag; }
  bool locked() const { return locked_; }
  // A checksum of the pixels (read without locking, for the tests).
  uint64_t checksum() const;
  // Counts attempts, failed ones included. A caller that unlocks only after a successful lock ends
  // with locks minus unlocks equal to the number of failures.
  int locks = 0;
  int unlocks = 0;
  // Returned by each lock attempt until a test changes it; any value but success leaves locked_ as
  // it was.
  camera::PixelBufferStatus lockStatus = camera::kCVReturnSuccess;

 private:
  size_t width_, height_;
  std::vector<uint8_t> memory_;
  bool locked_ = false;
  uint64_t tag_ = 0;
};

// Chooses its answer in a fixed order: scripted results first, then the recycled set, then a new
// buffer. One mutex covers all of its state, so tests can script it while the camera draws from
// it.
class FakePool : public camera::PixelBufferPool {
 public:
  camera::PixelBufferResult createPixelBuffer(const camera::PixelBufferAuxAttributes& aux) override;
  // Results handed out before the pool goes back to making buffers.
  void queueResult(camera::PixelBufferStatus status, camera::PixelBufferRef buffer = nullptr);
  std::vector<uint32_t> thresholdsSeen() const;
  std::shared_ptr<FakePixelBuffer> lastBuffer() const;
  // Hands out `buffers` in turn, over and over, instead of a new buffer for
  // every request (a pool that recycles; tags and pixels stay).
  void recycle(std::vector<std::shared_ptr<FakePixelBuffer>> buffers);

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<FakePixelBuffer>> recycled_;
  size_t nextRecycled_ = 0;
  // Used up from the front, one entry per request, so queuing two failures affects the next two
  // requests only.
  std::deque<camera::PixelBufferResult> scripted_;
  std::vector<uint32_t> thresholds_;
  // The last buffer that was recycled or newly made; null before the first one, and not changed by
  // scripted results.
  std::shared_ptr<FakePixelBuffer> last_;
};

class FakeSampleBuffer : public camera::SampleBuffer {
 public:
  explicit FakeSampleBuffer(camera::MediaTime pts, camera::PixelBufferRef pixels = nullptr)
      : pts_(pts), pixels(std::move(pixels)) {}
  camera::MediaTime presentationTimeStamp() const override { return pts_; }

 private:
  camera::MediaTime pts_;

 public:
  // Null for a buffer that stands for a host's frame and set for one made from a pool buffer. The
  // concurrency test relies on this to recognise placeholder frames.
  const camera::PixelBufferRef pixels;
};

class FakeImage : public camera::Image {
 public:
  bool drawToFill(const camera::PixelMemory& target) const override;
  bool succeeds = true;
  // Mutable because drawToFill() is const, and atomic so that a test can read it while another
  // thread draws.
  mutable std::atomic<int> draws{0};
};

// Holds a reference to the buffer, so a sent frame can still be inspected after the camera has let
// go of it.
struct SentFrame {
  camera::SampleBufferRef buffer;
  camera::DiscontinuityFlags discontinuity;
  uint64_t hostTimeInNanoseconds;
};

// One parked consume call. The reply reaches the camera only when someone invokes the handler;
// destroying the request sends nothing.
struct ConsumeRequest {
  camera::ClientRef client;
  camera::ConsumeCompletionHandler handler;
};

// Serves as source or sink stream alike: sent frames, acknowledgements and consume requests each
// have their own list under one mutex. The list getters return copies, so a test can walk them
// while other threads add more.
class FakeStream : public camera::Stream {
 public:
  FakeStream(std::string name, camera::Uuid id, camera::StreamDirection direction,
             camera::StreamClockType clock, camera::StreamSource& source)
      : name(std::move(name)), id(id), direction(direction), clock(clock), source(source) {}
  void sendSampleBuffer(const camera::SampleBufferRef& buffer, camera::DiscontinuityFlags discontinuity,
                        uint64_t hostTimeInNanoseconds) override;
  void consumeSampleBuffer(const camera::ClientRef& client,
                           camera::ConsumeCompletionHandler handler) override;
  void notifyScheduledOutputChanged(const camera::ScheduledOutput& output) override;

  std::vector<SentFrame> sent() const;
  std::vector<camera::ScheduledOutput> acknowledgements() const;
  size_t pendingRequests() const;
  size_t sentCount() const;
  size_t acknowledgementCount() const;
  // Unlike pendingRequests(), this does not fall when a request is answered or taken, so an
  // unchanged value shows that the camera asked for nothing in between.
  size_t requestCount() const;  // every request ever made
  std::vector<camera::ClientRef> requestedClients() const;
  // Answers the oldest outstanding request; false if there is none.
  bool answerOldest(camera::ConsumeReply reply);
  // Takes every outstanding request, for a test to answer as it likes.
  std::vector<ConsumeRequest> takeRequests();

  const std::string name;
  const camera::Uuid id;
  const camera::StreamDirection direction;
  const camera::StreamClockType clock;
  // Not owned; the camera's stream source has to outlive any call made through it.
  camera::StreamSource& source;

 private:
  mutable std::mutex mutex_;
  std::vector<SentFrame> sent_;
  std::vector<camera::ScheduledOutput> acks_;
  std::deque<ConsumeRequest> requests_;
  std::vector<camera::ClientRef> requestedClients_;
};

class FakeDevice : public camera::Device {
 public:
  FakeDevice(std::string name, camera::Uuid id, std::optional<std::string> legacyId,
             camera::DeviceSource& source)
      : name(std::move(name)), id(id), legacyId(std::move(legacyId)), source_(&source) {}
  std::optional<camera::PlatformError> addStream(camera::Stream& stream) override;
  camera::DeviceSource* source() const override { return source_; }
  // Lets a test make source() return a different object, or null, after the device was built.
  void replaceSource(camera::DeviceSource* source) { source_ = source; }

  const std::string name;
  const camera::Uuid id;
  const std::optional<std::string> legacyId;
  // Accepted streams only, not owned. Its size is also the index that refuseStream is compared
  // with.
  std::vector<camera::Stream*> streams;
  // Refuse the n-th addStream (0-based) with this description.
  std::optional<std::pair<size_t, std::string>> refuseStream;

 private:
  camera::DeviceSource* source_;
};

class FakeProvider : public camera::Provider {
 public:
  FakeProvider(camera::ProviderSource& source, camera::SerialQueueRef queue)
      : source(source), clientQueue(std::move(queue)) {}
  std::optional<camera::PlatformError> addDevice(camera::Device& device) override;
  camera::ProviderSource& source;
  const camera::SerialQueueRef clientQueue;
  std::vector<camera::Device*> devices;
  // While set, each addDevice() call fails with this description and records nothing.
  std::optional<std::string> refuseDevice;
};

// Runs no work. It keeps the requested spec and gives tests an address to compare, as
// expectOneStrictTimerOnTimerQueue() does.
struct FakeQueue : camera::SerialQueue {
  explicit FakeQueue(camera::SerialQueueSpec spec) : spec(std::move(spec)) {}
  camera::SerialQueueSpec spec;
};

// A timer without a clock. It fires only if it was scheduled before being resumed, has a handler
// and is not cancelled, so calls made in the wrong order show up as a timer that stays silent.
class FakeTimer : public camera::RepeatingTimer {
 public:
  FakeTimer(camera::SerialQueue& queue, bool strict) : queue(queue), strict(strict) {}
  void schedule(double intervalSeconds, double leewaySeconds) override;
  void setEventHandler(std::function<void()> handler) override;
  void resume() override;
  void cancel() override;
  // Runs the handler once if the timer is running; false otherwise.
  bool fire();
  // Asks only for resumed and not cancelled, so a live timer with no handler still returns false
  // from fire().
  bool live() const;
  bool cancelled() const;
  double interval() const;
  double leeway() const;

  // Recorded for comparison only; the handler runs on whichever thread calls fire().
  camera::SerialQueue& queue;
  const bool strict;

 private:
  mutable std::mutex mutex_;
  std::function<void()> handler_;
  // -1 means never scheduled, which keeps that case apart from a requested leeway of 0.
  double interval_ = -1, leeway_ = -1;
  // These flags are set and never cleared, so a cancelled timer can't be brought back by another
  // resume().
  bool resumed_ = false, cancelled_ = false, scheduledBeforeResume_ = false;
};

class FakePlatform : public camera::CameraFramework,
                     public camera::Dispatch,
                     public camera::HostClock,
                     public camera::Bundle,
                     public camera::ImageLoader,
                     public camera::Log,
                     public camera::FatalStop {
 public:
  FakePlatform();
  // The returned object refers back to this fake, so the fake must outlive whatever was started
  // with it.
  camera::Platform& platform() { return platform_; }

  // CameraFramework
  camera::ProviderRef makeProvider(camera::ProviderSource& source, camera::SerialQueueRef queue) override;
  void startService(camera::Provider& provider) override;
  camera::DeviceRef makeDevice(const std::string& name, const camera::Uuid& id,
                               const std::optional<std::string>& legacyId,
                               camera::DeviceSource& source) override;
  camera::StreamRef makeStream(const std::string& name, const camera::Uuid& id,
                               camera::StreamDirection direction, camera::StreamClockType clock,
                               camera::StreamSource& source) override;
  camera::StreamFormatRef makeStreamFormat(const camera::VideoFormatDescriptionRef& description,
                                           const camera::MediaTime& maxFrameDuration,
                                           const camera::MediaTime& minFrameDuration) override;
  camera::Created<camera::VideoFormatDescriptionRef> createVideoFormatDescription(
      uint32_t codec, int32_t width, int32_t height) override;
  camera::Created<camera::PixelBufferPoolRef> createPixelBufferPool(
      const camera::PixelBufferAttributes& attributes) override;
  camera::SampleBufferResult createSampleBufferForImageBuffer(
      const camera::PixelBufferRef& pixelBuffer, const camera::VideoFormatDescriptionRef& description,
      const camera::SampleTimingInfo& timing) override;
  // Dispatch
  camera::SerialQueueRef createSerialQueue(const camera::SerialQueueSpec& spec) override;
  camera::RepeatingTimerRef createTimer(camera::SerialQueue& queue, bool strict) override;
  // HostClock: nanoseconds, advancing by clockStep on every reading.
  camera::MediaTime now() const override;
  // Bundle
  std::optional<camera::InfoValue> infoDictionaryValue(const std::string& key) const override;
  std::optional<camera::ResourceLocation> urlForResource(const std::string& name,
                                                         const std::string& extension) const override;
  // ImageLoader
  camera::ImageRef loadImage(const camera::ResourceLocation& location) override;
  // Log
  void error(std::string_view message) override;
  // FatalStop: the real one (message on stderr, abort), or, for tests that
  // look at what happened before the stop, a FatalStopped exception.
  [[noreturn]] void stop(std::string_view message) override;
  enum class FatalMode { abort, throwException };
  // With abort the process ends, which suits death tests; switch to throwException to examine
  // recorded state afterwards.
  FatalMode fatalMode = FatalMode::abort;

  // Recorded calls and knobs.
  std::vector<std::shared_ptr<FakeTimer>> timers() const;
  // Counts live timers of any interval, whereas Camera::liveTimers() selects by interval.
  size_t liveTimers() const;
  // Fires every live timer once, in creation order; the number fired.
  size_t fireLiveTimers();
  std::vector<std::string> logLines() const;

  std::map<std::string, camera::InfoValue> info;
  // Mutable because the lookup that fills it is const; holds keys in the order they were asked
  // for, repeats included.
  mutable std::vector<std::string> infoKeysRead;
  std::map<std::string, std::string> resources;  // "name.ext" -> url
  bool imageLoads = true;
  // Passed on to the provider / device when they are made.
  std::optional<std::string> refuseDevice;
  // Stream index and error text: {1, "no"} accepts the first stream and refuses the second.
  std::optional<std::pair<size_t, std::string>> refuseStream;
  bool poolCreated = true;
  camera::MediaStatus sampleBufferStatus = camera::kMediaNoErr;
  // Mutable and atomic because now() is const and advances the clock from whichever thread reads
  // it.
  mutable std::atomic<int64_t> clockNs{1'000'000'000};
  // Nanoseconds added per reading; 0 freezes the clock.
  int64_t clockStep = 1000;

  std::shared_ptr<FakeProvider> provider;
  std::vector<camera::Provider*> servicesStarted;
  std::shared_ptr<FakeDevice> device;
  std::vector<std::shared_ptr<FakeStream>> streams;  // in creation order
  std::vector<std::shared_ptr<FakeStreamFormat>> streamFormats;
  std::shared_ptr<FakePool> pool;
  std::optional<camera::PixelBufferAttributes> poolAttributes;
  std::vector<std::shared_ptr<FakeQueue>> queues;
  std::vector<camera::ResourceLocation> imagesLoaded;
  std::shared_ptr<FakeImage> image;
  std::atomic<int> sampleBuffersMade{0};

 private:
  // Guards timers_ and log_. The public records above are filled without it, so read them when no
  // other thread is adding to them.
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<FakeTimer>> timers_;
  std::vector<std::string> log_;
  camera::Platform platform_;
};

// An information dictionary holding the three UUIDs and a placeholder.
void configureValidBundle(FakePlatform& fake);
camera::InfoValue stringValue(std::string text);

}  // namespace lensbridge::testing
