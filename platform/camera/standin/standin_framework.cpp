/*
 * Plays the system's side of a camera framework in process: it makes the provider, device, stream
 * and buffer objects and drives the sources behind them as clients would. Requests such as
 * start(), stop() and the queries go through onCallbackQueue(), which runs them one at a time on
 * the served provider's queue and waits, so startService() has to come first. Frames go the other
 * way: sendSampleBuffer() hands a buffer to the observer and then to the clients start() listed.
 * For sinks, consumeSampleBuffer() takes a client's single queued buffer and answers on the
 * replies queue.
 */
#include "standin_framework.h"

#include <algorithm>
#include <utility>

#include "host_clock.h"
#include "pixel_buffer_pool.h"

namespace camera::standin {

// ---------------------------------------------------------------------------
// StreamClient

bool StreamClient::enqueue(SampleBufferRef buffer, uint64_t sequenceNumber) const {
  std::optional<Queued> replaced;
  bool didReplace = false;
  {
    std::lock_guard lock(mutex_);
    didReplace = queued_.has_value();
    // One slot, newest wins: if 7 and then 8 are enqueued before a take(), the second call returns
    // true and take() yields 8.
    replaced = std::exchange(queued_, Queued{std::move(buffer), sequenceNumber});
  }
  // The replaced buffer is released here, outside the lock.
  return didReplace;
}

std::optional<StreamClient::Queued> StreamClient::take() const {
  std::lock_guard lock(mutex_);
  return std::exchange(queued_, std::nullopt);
}

// ---------------------------------------------------------------------------
// StandinStream

StandinStream::StandinStream(StandinFramework& framework, std::string name, Uuid id, StreamDirection direction,
                             StreamSource& source)
    : framework_(framework), name_(std::move(name)), id_(id), direction_(direction), source_(source) {}

size_t StandinStream::startedClientCount() const {
  std::lock_guard lock(mutex_);
  return startedFor_.size();
}

void StandinStream::sendSampleBuffer(const SampleBufferRef& buffer, DiscontinuityFlags /*discontinuity*/,
                                     uint64_t hostTimeInNanoseconds) {
  if (direction_ != StreamDirection::source || !buffer) return;
  std::vector<StreamClientRef> clients;
  {
    std::lock_guard lock(mutex_);
    // Delivery works on a copy so that didReceive() runs without the mutex, which start() and
    // stop() also take. A client added during a send gets its first buffer with the next one.
    clients = startedFor_;
  }
  if (auto* observer = framework_.observer_.load(std::memory_order_acquire)) {
    observer->didSend(*this, buffer, hostTimeInNanoseconds);
  }
  for (const auto& client : clients) {
    if (client) client->didReceive(buffer, hostTimeInNanoseconds);
  }
}

void StandinStream::consumeSampleBuffer(const ClientRef& client, ConsumeCompletionHandler handler) {
  if (!handler) return;
  consumeRequests_.fetch_add(1, std::memory_order_relaxed);
  auto streamClient = std::dynamic_pointer_cast<const StreamClient>(client);
  const bool isSink = direction_ == StreamDirection::sink;
  // The closure captures no `this`, so a reply still waiting does not touch the stream. The
  // client's buffer is taken when the reply runs, not when it is asked for: with a 5 ms delay, a
  // buffer enqueued 2 ms after the request is still delivered.
  auto answer = [streamClient, isSink, empty = emptyReplies_, handler = std::move(handler)]() mutable {
    ConsumeReply reply;
    if (!isSink || !streamClient) {
      reply.error = PlatformError{"The stream cannot consume from this client."};
    } else if (auto queued = streamClient->take()) {
      reply.sampleBuffer = std::move(queued->buffer);
      reply.sequenceNumber = queued->sequenceNumber;
    } else {
      reply.error = PlatformError{"The client has no sample buffer queued."};
    }
    if (!reply.sampleBuffer) empty->fetch_add(1, std::memory_order_relaxed);
    handler(std::move(reply));
    handler = nullptr;
  };
  const uint64_t delay = framework_.replyDelayNs_.load(std::memory_order_relaxed);
  if (delay == 0) {
    framework_.replies_->async(std::move(answer));
  } else {
    framework_.replies_->asyncAt(hostTimeNanoseconds() + delay, std::move(answer));
  }
}

void StandinStream::notifyScheduledOutputChanged(const ScheduledOutput& output) {
  if (direction_ != StreamDirection::sink) return;
  std::vector<StreamClientRef> clients;
  {
    std::lock_guard lock(mutex_);
    clients = startedFor_;
  }
  if (auto* observer = framework_.observer_.load(std::memory_order_acquire)) {
    observer->didAcknowledge(*this, output);
  }
  for (const auto& client : clients) {
    if (client) client->didOutput(output);
  }
}

// ---------------------------------------------------------------------------
// StandinDevice, StandinProvider

std::optional<PlatformError> StandinDevice::addStream(Stream& stream) {
  auto* ours = dynamic_cast<StandinStream*>(&stream);
  if (ours == nullptr) return PlatformError{"The stream was not made by this framework."};
  std::lock_guard lock(mutex_);
  for (auto* existing : streams_) {
    if (existing == ours) return PlatformError{"The stream has already been added to the device."};
    if (existing->id() == ours->id()) return PlatformError{"A stream with this identifier already exists."};
  }
  // Stored as a plain pointer: the device does not own the stream, so the caller must keep the
  // stream alive while the device lists it.
  streams_.push_back(ours);
  return std::nullopt;
}

std::vector<StandinStream*> StandinDevice::streams() const {
  std::lock_guard lock(mutex_);
  return streams_;
}

std::optional<PlatformError> StandinProvider::addDevice(Device& device) {
  auto* ours = dynamic_cast<StandinDevice*>(&device);
  if (ours == nullptr) return PlatformError{"The device was not made by this framework."};
  std::lock_guard lock(mutex_);
  for (auto* existing : devices_) {
    if (existing == ours) return PlatformError{"The device has already been added to the provider."};
    if (existing->id() == ours->id()) return PlatformError{"A device with this identifier already exists."};
  }
  devices_.push_back(ours);
  return std::nullopt;
}

std::vector<StandinDevice*> StandinProvider::devices() const {
  std::lock_guard lock(mutex_);
  return devices_;
}

// ---------------------------------------------------------------------------
// StandinFramework: factories

StandinFramework::StandinFramework()
    : callbacks_(SerialQueue::create("framework.callbacks")), replies_(SerialQueue::create("framework.replies")) {}

StandinFramework::~StandinFramework() {
  // Each queue's thread holds a reference to its queue, so dropping callbacks_ and replies_ alone
  // would leave both threads running. Replies still queued are dropped and their handlers not
  // called; a queue passed to makeProvider() is not shut down here.
  callbacks_->shutdown();
  replies_->shutdown();
}

ProviderRef StandinFramework::makeProvider(ProviderSource& source, SerialQueueRef clientQueue) {
  auto queue = std::dynamic_pointer_cast<SerialQueue>(clientQueue);
  // A null queue, or one that is not a standin SerialQueue, falls back to the framework's own,
  // since onCallbackQueue() needs its sync().
  return std::make_shared<StandinProvider>(source, queue ? queue : callbacks_);
}

void StandinFramework::startService(Provider& provider) {
  // Another type of provider is ignored, and a later call replaces the served one. The release
  // store pairs with the acquire load in servedProvider(), so a thread that sees the pointer also
  // sees the setup done before it.
  if (auto* ours = dynamic_cast<StandinProvider*>(&provider)) served_.store(ours, std::memory_order_release);
}

DeviceRef StandinFramework::makeDevice(const std::string& localizedName, const Uuid& deviceId,
                                       const std::optional<std::string>& /*legacyDeviceId*/, DeviceSource& source) {
  return std::make_shared<StandinDevice>(localizedName, deviceId, source);
}

StreamRef StandinFramework::makeStream(const std::string& localizedName, const Uuid& streamId,
                                       StreamDirection direction, StreamClockType /*clockType*/,
                                       StreamSource& source) {
  return std::make_shared<StandinStream>(*this, localizedName, streamId, direction, source);
}

StreamFormatRef StandinFramework::makeStreamFormat(const VideoFormatDescriptionRef& description,
                                                   const MediaTime& maxFrameDuration,
                                                   const MediaTime& minFrameDuration) {
  return std::make_shared<VideoStreamFormat>(description, maxFrameDuration, minFrameDuration);
}

Created<VideoFormatDescriptionRef> StandinFramework::createVideoFormatDescription(uint32_t codecType, int32_t width,
                                                                                    int32_t height) {
  if (width <= 0 || height <= 0) return {kFormatDescriptionInvalidParameter, nullptr};
  return {kMediaNoErr, std::make_shared<VideoFormat>(codecType, width, height)};
}

Created<PixelBufferPoolRef> StandinFramework::createPixelBufferPool(const PixelBufferAttributes& attributes) {
  auto made = MemoryPixelBufferPool::create(attributes);
  if (made.pool) {
    std::lock_guard lock(poolsMutex_);
    pools_.push_back(made.pool);
  }
  return {made.status, std::move(made.pool)};
}

SampleBufferResult StandinFramework::createSampleBufferForImageBuffer(const PixelBufferRef& pixelBuffer,
                                                                      const VideoFormatDescriptionRef& description,
                                                                      const SampleTimingInfo& timing) {
  if (!pixelBuffer || !description) return {kSampleBufferRequiredParameterMissing, nullptr};
  // The buffer must be what the description says.
  if (const auto* format = dynamic_cast<const VideoFormat*>(description.get())) {
    const auto* memory = dynamic_cast<const MemoryPixelBuffer*>(pixelBuffer.get());
    // A 1280 × 720 description refuses a 1280 × 721 buffer. The pixel format is compared only for
    // a MemoryPixelBuffer; other buffers are checked by size alone.
    if (pixelBuffer->width() != static_cast<size_t>(format->width()) ||
        pixelBuffer->height() != static_cast<size_t>(format->height()) ||
        (memory != nullptr && memory->pixelFormat() != format->mediaSubType())) {
      return {kSampleBufferInvalidMediaFormat, nullptr};
    }
  }
  return {kMediaNoErr, std::make_shared<FrameSampleBuffer>(pixelBuffer, description, timing)};
}

uint64_t StandinFramework::poolRefusals() const {
  std::lock_guard lock(poolsMutex_);
  uint64_t refusals = 0;
  for (const auto& weak : pools_) {
    // Pools that are gone add nothing, so the total can fall: one pool with 3 refusals and 1
    // failure and another with 2 refusals give 6, then 2 once the first is released.
    if (auto pool = weak.lock()) {
      auto counts = pool->counts();
      refusals += counts.refusals + counts.allocationFailures;
    }
  }
  return refusals;
}

// ---------------------------------------------------------------------------
// StandinFramework: the system's side

void StandinFramework::setObserver(FrameworkObserver* observer) {
  // Held as a plain pointer. A send that has already loaded the old observer may still call it
  // after this returns, so it must outlive such calls.
  observer_.store(observer, std::memory_order_release);
}

void StandinFramework::setReplyDelayNanoseconds(uint64_t delay) {
  // Applies to later requests; replies already waiting keep their deadline, so going from 20 ms to
  // 0 lets a new reply overtake them.
  replyDelayNs_.store(delay, std::memory_order_relaxed);
}

StandinProvider* StandinFramework::servedProvider() const { return served_.load(std::memory_order_acquire); }

StandinDevice* StandinFramework::firstDevice() const {
  auto* provider = servedProvider();
  if (provider == nullptr) return nullptr;
  auto devices = provider->devices();
  return devices.empty() ? nullptr : devices.front();
}

StandinStream* StandinFramework::findStream(StreamDirection direction) const {
  auto* device = firstDevice();
  if (device == nullptr) return nullptr;
  for (auto* stream : device->streams()) {
    if (stream->direction() == direction) return stream;
  }
  return nullptr;
}

// Runs `work` on the served provider's queue and returns once it has finished, so callers can
// capture locals by reference. When already on that queue, sync() runs it in place instead of
// waiting for itself. False means the work did not run, because no provider is served or the queue
// is shut down; callers then return their preset false or empty answer.
bool StandinFramework::onCallbackQueue(const std::function<void()>& work) {
  auto* provider = servedProvider();
  if (provider == nullptr) return false;
  return provider->queue()->sync(work);
}

bool StandinFramework::connect(const StreamClientRef& client) {
  bool connected = false;
  onCallbackQueue([&] { connected = servedProvider()->source().connect(client); });
  return connected;
}

bool StandinFramework::authorize(StandinStream& stream, const StreamClientRef& client) {
  bool authorized = false;
  onCallbackQueue([&] { authorized = stream.source().authorizedToStartStream(client); });
  return authorized;
}

bool StandinFramework::start(StandinStream& stream, const StreamClientRef& client) {
  bool started = false;
  onCallbackQueue([&] {
    if (client) {
      // A client already listed leaves `started` false and the source uncalled, so each list entry
      // stands for one successful startStream(). A null client skips this test and can be listed
      // repeatedly.
      std::lock_guard lock(stream.mutex_);
      auto& list = stream.startedFor_;
      if (std::find(list.begin(), list.end(), client) != list.end()) return;
    }
    // Called with the stream's mutex released, since a source that sends from here takes it in
    // sendSampleBuffer(). The client is listed only after success, so buffers sent during
    // startStream() do not reach it.
    started = stream.source().startStream();
    if (!started) return;
    std::lock_guard lock(stream.mutex_);
    stream.startedFor_.push_back(client);
  });
  return started;
}

bool StandinFramework::stop(StandinStream& stream, const StreamClientRef& client) {
  bool stopped = false;
  onCallbackQueue([&] {
    {
      // Off the list first: no buffer reaches a client after its stop.
      std::lock_guard lock(stream.mutex_);
      auto& list = stream.startedFor_;
      auto found = std::find(list.begin(), list.end(), client);
      // A client that is not listed gets false and stopStream() is not called, which keeps its
      // calls matched with the successful starts.
      if (found == list.end()) return;
      list.erase(found);
    }
    stopped = stream.source().stopStream();
  });
  return stopped;
}

std::optional<StandinFramework::ProviderAnswer> StandinFramework::queryProvider() {
  std::optional<ProviderAnswer> answer;
  onCallbackQueue([&] {
    auto& source = servedProvider()->source();
    // What the source says it offers is passed back as the request, so the request covers exactly
    // that set. Both calls share one queue item, so no other item on the queue can run between
    // them.
    PropertySet available = source.availableProperties();
    answer = ProviderAnswer{available, source.providerProperties(available)};
  });
  return answer;
}

std::optional<StandinFramework::DeviceAnswer> StandinFramework::queryDevice(StandinDevice& device) {
  std::optional<DeviceAnswer> answer;
  onCallbackQueue([&] {
    auto* source = device.source();
    PropertySet available = source->availableProperties();
    answer = DeviceAnswer{available, source->deviceProperties(available)};
  });
  return answer;
}

std::optional<StandinFramework::StreamAnswer> StandinFramework::queryStream(StandinStream& stream) {
  std::optional<StreamAnswer> answer;
  onCallbackQueue([&] {
    PropertySet available = stream.source().availableProperties();
    answer = StreamAnswer{available, stream.source().streamProperties(available)};
  });
  return answer;
}

bool StandinFramework::setStreamProperties(StandinStream& stream, const StreamProperties& properties) {
  bool accepted = false;
  // False stands both for a refusal by the source and for a call that never ran.
  onCallbackQueue([&] { accepted = stream.source().setStreamProperties(properties); });
  return accepted;
}

}  // namespace camera::standin
