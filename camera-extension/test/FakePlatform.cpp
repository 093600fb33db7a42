/*
 * Records what the camera asks of its platform and hands back objects a test can steer. Streams,
 * timers, queues and the pool are kept by shared pointer as well as returned, so a test reaches
 * the same object the camera is using. Nothing runs by itself: a consume request parks its handler
 * until answerOldest() or takeRequests() takes it out, and a timer's handler runs inside fire().
 * Both answerOldest() and fire() release the mutex before calling a handler, because the handler
 * may call back into the same object.
 */
#include "FakePlatform.h"

#include <cstring>

#include "camera/FatalReport.h"

namespace lensbridge::testing {

camera::PixelBufferStatus FakePixelBuffer::lockBaseAddress(uint64_t) {
  ++locks;
  // A failed lock of an unlocked buffer leaves baseAddress() null, although the attempt still
  // counts in locks.
  if (lockStatus == camera::kCVReturnSuccess) locked_ = true;
  return lockStatus;
}

camera::PixelBufferStatus FakePixelBuffer::unlockBaseAddress(uint64_t) {
  ++unlocks;
  locked_ = false;
  return camera::kCVReturnSuccess;
}

camera::PixelBufferResult FakePool::createPixelBuffer(const camera::PixelBufferAuxAttributes& aux) {
  std::lock_guard lock(mutex_);
  // Recorded before any result is chosen, so requests that get a scripted failure show up in
  // thresholdsSeen() too.
  thresholds_.push_back(aux.allocationThreshold);
  // Scripted results win over recycled buffers, and those over new ones. A scripted buffer does
  // not become last_.
  if (!scripted_.empty()) {
    auto result = scripted_.front();
    scripted_.pop_front();
    return result;
  }
  if (!recycled_.empty()) {
    // The counter keeps growing and the modulo wraps it: with three buffers, requests 0, 1, 2 and
    // 3 get buffers 0, 1, 2 and 0.
    last_ = recycled_[nextRecycled_++ % recycled_.size()];
  } else {
    last_ = std::make_shared<FakePixelBuffer>(8, 4);
  }
  return {camera::kCVReturnSuccess, last_};
}

// Restarts the rotation at the first buffer; an empty vector puts the pool back to making new
// ones.
void FakePool::recycle(std::vector<std::shared_ptr<FakePixelBuffer>> buffers) {
  std::lock_guard lock(mutex_);
  recycled_ = std::move(buffers);
  nextRecycled_ = 0;
}

uint64_t FakePixelBuffer::checksum() const {
  uint64_t sum = 1469598103934665603ull;  // FNV-1a
  // The multiply wraps modulo 2^64, which is well defined for unsigned values.
  for (uint8_t byte : memory_) sum = (sum ^ byte) * 1099511628211ull;
  return sum;
}

void FakePool::queueResult(camera::PixelBufferStatus status, camera::PixelBufferRef buffer) {
  std::lock_guard lock(mutex_);
  scripted_.push_back({status, std::move(buffer)});
}

std::vector<uint32_t> FakePool::thresholdsSeen() const {
  std::lock_guard lock(mutex_);
  return thresholds_;
}

std::shared_ptr<FakePixelBuffer> FakePool::lastBuffer() const {
  std::lock_guard lock(mutex_);
  return last_;
}

bool FakeImage::drawToFill(const camera::PixelMemory& target) const {
  // Counted before the failure check, so draws includes failed attempts; those leave the target
  // untouched.
  ++draws;
  if (!succeeds) return false;
  for (size_t row = 0; row < target.height; ++row) {
    // Steps by bytesPerRow but fills only width * 4 bytes, so any padding at the end of a row
    // keeps its old content.
    std::memset(static_cast<uint8_t*>(target.baseAddress) + row * target.bytesPerRow, 0x5a,
                target.width * 4);
  }
  return true;
}

void FakeStream::sendSampleBuffer(const camera::SampleBufferRef& buffer,
                                  camera::DiscontinuityFlags discontinuity, uint64_t hostTime) {
  std::lock_guard lock(mutex_);
  sent_.push_back({buffer, discontinuity, hostTime});
}

void FakeStream::consumeSampleBuffer(const camera::ClientRef& client,
                                     camera::ConsumeCompletionHandler handler) {
  std::lock_guard lock(mutex_);
  // The handler is stored, not called. The client is noted a second time in requestedClients_,
  // which keeps its entry after the request is answered.
  requests_.push_back({client, std::move(handler)});
  requestedClients_.push_back(client);
}

void FakeStream::notifyScheduledOutputChanged(const camera::ScheduledOutput& output) {
  std::lock_guard lock(mutex_);
  acks_.push_back(output);
}

std::vector<SentFrame> FakeStream::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

std::vector<camera::ScheduledOutput> FakeStream::acknowledgements() const {
  std::lock_guard lock(mutex_);
  return acks_;
}

size_t FakeStream::pendingRequests() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

size_t FakeStream::sentCount() const {
  std::lock_guard lock(mutex_);
  return sent_.size();
}

size_t FakeStream::acknowledgementCount() const {
  std::lock_guard lock(mutex_);
  return acks_.size();
}

size_t FakeStream::requestCount() const {
  std::lock_guard lock(mutex_);
  return requestedClients_.size();
}

std::vector<camera::ClientRef> FakeStream::requestedClients() const {
  std::lock_guard lock(mutex_);
  return requestedClients_;
}

bool FakeStream::answerOldest(camera::ConsumeReply reply) {
  camera::ConsumeCompletionHandler handler;
  {
    std::lock_guard lock(mutex_);
    if (requests_.empty()) return false;
    // Moved out so that the call below happens without the lock. A handler that acknowledges its
    // buffer on this stream would otherwise wait for a mutex its own thread holds.
    handler = std::move(requests_.front().handler);
    requests_.pop_front();
  }
  handler(std::move(reply));
  return true;
}

// Empties the queue in one locked step, so two threads can't get the same request. The caller then
// owns the handlers and has to run them.
std::vector<ConsumeRequest> FakeStream::takeRequests() {
  std::lock_guard lock(mutex_);
  std::vector<ConsumeRequest> taken(std::make_move_iterator(requests_.begin()),
                                    std::make_move_iterator(requests_.end()));
  requests_.clear();
  return taken;
}

std::optional<camera::PlatformError> FakeDevice::addStream(camera::Stream& stream) {
  // A refused stream is not appended, so the size stays at the refused index and later calls are
  // refused as well. With index 1 the first stream is accepted and the second is not.
  if (refuseStream && refuseStream->first == streams.size()) {
    return camera::PlatformError{refuseStream->second};
  }
  streams.push_back(&stream);
  return std::nullopt;
}

std::optional<camera::PlatformError> FakeProvider::addDevice(camera::Device& device) {
  if (refuseDevice) return camera::PlatformError{*refuseDevice};
  devices.push_back(&device);
  return std::nullopt;
}

void FakeTimer::schedule(double intervalSeconds, double leewaySeconds) {
  std::lock_guard lock(mutex_);
  interval_ = intervalSeconds;
  leeway_ = leewaySeconds;
  // Only a schedule() made before resume() sets this flag, and fire() requires it. Scheduling
  // later updates the interval but can't make the timer fire.
  if (!resumed_) scheduledBeforeResume_ = true;
}

void FakeTimer::setEventHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void FakeTimer::resume() {
  std::lock_guard lock(mutex_);
  resumed_ = true;
}

void FakeTimer::cancel() {
  // Declared outside the locked block so that the handler, and whatever it captured, is destroyed
  // after the mutex is released.
  std::function<void()> released;
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    released = std::move(handler_);  // as dispatch does: the handler goes with the cancel
    // A moved-from std::function has an unspecified value, so it is cleared explicitly for the
    // check in fire().
    handler_ = nullptr;
  }
}

bool FakeTimer::fire() {
  std::function<void()> handler;
  {
    std::lock_guard lock(mutex_);
    if (!resumed_ || cancelled_ || !scheduledBeforeResume_ || !handler_) return false;
    // Works on a copy, so a handler may cancel its own timer without destroying the function that
    // is running. A cancel() from another thread after this point does not stop this one run.
    handler = handler_;
  }
  handler();
  return true;
}

bool FakeTimer::live() const {
  std::lock_guard lock(mutex_);
  return resumed_ && !cancelled_;
}

bool FakeTimer::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

double FakeTimer::interval() const {
  std::lock_guard lock(mutex_);
  return interval_;
}

double FakeTimer::leeway() const {
  std::lock_guard lock(mutex_);
  return leeway_;
}

// The same object is passed seven times, once for each interface it implements. The image exists
// from the start, so a test can adjust it before it is loaded.
FakePlatform::FakePlatform()
    : image(std::make_shared<FakeImage>()),
      platform_{*this, *this, *this, *this, *this, *this, *this} {}

camera::ProviderRef FakePlatform::makeProvider(camera::ProviderSource& source,
                                               camera::SerialQueueRef queue) {
  provider = std::make_shared<FakeProvider>(source, std::move(queue));
  // The knob is copied here, so setting it on the platform after the provider exists has no effect
  // on that provider.
  provider->refuseDevice = refuseDevice;
  return provider;
}

void FakePlatform::startService(camera::Provider& started) { servicesStarted.push_back(&started); }

camera::DeviceRef FakePlatform::makeDevice(const std::string& name, const camera::Uuid& id,
                                           const std::optional<std::string>& legacyId,
                                           camera::DeviceSource& source) {
  device = std::make_shared<FakeDevice>(name, id, legacyId, source);
  device->refuseStream = refuseStream;
  return device;
}

camera::StreamRef FakePlatform::makeStream(const std::string& name, const camera::Uuid& id,
                                           camera::StreamDirection direction,
                                           camera::StreamClockType clock,
                                           camera::StreamSource& source) {
  // Creation order matters: the Camera fixture takes index 0 as the source stream and index 1 as
  // the sink stream.
  streams.push_back(std::make_shared<FakeStream>(name, id, direction, clock, source));
  return streams.back();
}

camera::StreamFormatRef FakePlatform::makeStreamFormat(
    const camera::VideoFormatDescriptionRef& description, const camera::MediaTime& maxFrameDuration,
    const camera::MediaTime& minFrameDuration) {
  auto format = std::make_shared<FakeStreamFormat>();
  format->description = description;
  format->maxFrameDuration = maxFrameDuration;
  format->minFrameDuration = minFrameDuration;
  streamFormats.push_back(format);
  return format;
}

camera::Created<camera::VideoFormatDescriptionRef> FakePlatform::createVideoFormatDescription(
    uint32_t codec, int32_t width, int32_t height) {
  return {camera::kMediaNoErr, std::make_shared<FakeFormatDescription>(codec, width, height)};
}

camera::Created<camera::PixelBufferPoolRef> FakePlatform::createPixelBufferPool(
    const camera::PixelBufferAttributes& attributes) {
  // Kept even when creation is then refused, in which case pool stays as it was.
  poolAttributes = attributes;
  if (!poolCreated) return {camera::kCVReturnPoolAllocationFailed, nullptr};
  pool = std::make_shared<FakePool>();
  return {camera::kMediaNoErr, pool};
}

camera::SampleBufferResult FakePlatform::createSampleBufferForImageBuffer(
    const camera::PixelBufferRef& pixelBuffer, const camera::VideoFormatDescriptionRef&,
    const camera::SampleTimingInfo& timing) {
  // Counts attempts, including those that fail through sampleBufferStatus.
  ++sampleBuffersMade;
  if (sampleBufferStatus != camera::kMediaNoErr) return {sampleBufferStatus, nullptr};
  // Carrying the pixel buffer along lets tests tell a frame made here from one built by
  // hostBuffer(), whose pixels are null.
  return {camera::kMediaNoErr,
          std::make_shared<FakeSampleBuffer>(timing.presentationTimeStamp, pixelBuffer)};
}

camera::SerialQueueRef FakePlatform::createSerialQueue(const camera::SerialQueueSpec& spec) {
  queues.push_back(std::make_shared<FakeQueue>(spec));
  return queues.back();
}

camera::RepeatingTimerRef FakePlatform::createTimer(camera::SerialQueue& queue, bool strict) {
  auto timer = std::make_shared<FakeTimer>(queue, strict);
  std::lock_guard lock(mutex_);
  timers_.push_back(timer);
  return timer;
}

camera::MediaTime FakePlatform::now() const {
  // fetch_add returns the value before the step, so by default the first reading is 1,000,000,000
  // ns and the second 1,000,001,000 ns. Being atomic, it gives concurrent callers different
  // readings as long as clockStep is not zero.
  return camera::makeMediaTime(clockNs.fetch_add(clockStep), 1'000'000'000);
}

std::optional<camera::InfoValue> FakePlatform::infoDictionaryValue(const std::string& key) const {
  // Noted before the lookup, so keys that are absent are recorded too.
  infoKeysRead.push_back(key);
  auto it = info.find(key);
  if (it == info.end()) return std::nullopt;
  return it->second;
}

std::optional<camera::ResourceLocation> FakePlatform::urlForResource(
    const std::string& name, const std::string& extension) const {
  auto it = resources.find(name + "." + extension);
  if (it == resources.end()) return std::nullopt;
  return camera::ResourceLocation{it->second};
}

camera::ImageRef FakePlatform::loadImage(const camera::ResourceLocation& location) {
  imagesLoaded.push_back(location);
  return imageLoads ? image : nullptr;
}

void FakePlatform::error(std::string_view message) {
  std::lock_guard lock(mutex_);
  log_.emplace_back(message);
}

void FakePlatform::stop(std::string_view message) {
  // Throwing also leaves without returning, as the [[noreturn]] declaration demands.
  if (fatalMode == FatalMode::throwException) throw FatalStopped{std::string(message)};
  camera::writeFatalReportAndAbort(message);
}

// Returns a snapshot, so callers can fire timers without holding mutex_ and a handler can create a
// timer meanwhile.
std::vector<std::shared_ptr<FakeTimer>> FakePlatform::timers() const {
  std::lock_guard lock(mutex_);
  return timers_;
}

size_t FakePlatform::liveTimers() const {
  size_t live = 0;
  for (const auto& timer : timers()) live += timer->live() ? 1 : 0;
  return live;
}

size_t FakePlatform::fireLiveTimers() {
  size_t fired = 0;
  // A timer cancelled by an earlier handler in this pass returns false and is not counted. One
  // created during the pass waits for the next.
  for (const auto& timer : timers()) fired += timer->fire() ? 1 : 0;
  return fired;
}

std::vector<std::string> FakePlatform::logLines() const {
  std::lock_guard lock(mutex_);
  return log_;
}

camera::InfoValue stringValue(std::string text) {
  return camera::InfoValue{camera::InfoValue::Type::string, std::move(text)};
}

// Sets just these entries and leaves other settings alone, so a test can call it first and then
// remove or change a single entry.
void configureValidBundle(FakePlatform& fake) {
  fake.info["PelloCameraDeviceUUID"] = stringValue("7D8EB205-5E57-4DE3-8412-FA8AD2F43500");
  fake.info["PelloCameraSourceUUID"] = stringValue("25507E26-8A86-49EA-8F72-16EE28F0950D");
  fake.info["PelloCameraSinkUUID"] = stringValue("F994C4AA-C4D7-492A-B8FB-507959FA3058");
  fake.resources["placeholder.png"] = "file:///bundle/Contents/Resources/placeholder.png";
}

}  // namespace lensbridge::testing
