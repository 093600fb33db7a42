#include "PelloCameraDeviceSource.h"

#include <string>

#include "CameraConstants.h"
#include "HostTime.h"
#include "PelloCameraStreamSink.h"
#include "PelloCameraStreamSource.h"

namespace lensbridge {
namespace {

constexpr double kPlaceholderInterval = 1.0 / 60;
constexpr double kConsumeBufferInterval = 1.0 / 180;
constexpr uint32_t kPoolAllocationThreshold = 5;

camera::SerialQueueSpec timerQueueSpec() {
  return camera::SerialQueueSpec{"timerQueue", camera::QualityOfService::userInteractive, true,
                                 camera::QualityOfService::userInteractive};
}

}  // namespace

camera::SampleTimingInfo SharedSampleTimingInfo::load() const {
  std::lock_guard lock(mutex_);
  return timing_;
}

void SharedSampleTimingInfo::storePresentationTimeStamp(const camera::MediaTime& time) {
  std::lock_guard lock(mutex_);
  timing_.presentationTimeStamp = time;
}

PelloCameraDeviceSource::PelloCameraDeviceSource(camera::Platform& platform,
                                                 const std::string& localizedName,
                                                 const camera::Uuid& deviceUUID,
                                                 const camera::Uuid& sourceUUID,
                                                 const camera::Uuid& sinkUUID)
    : platform_(platform),
      _timerQueue(platform.dispatch.createSerialQueue(timerQueueSpec())),
      device(platform.framework.makeDevice(localizedName, deviceUUID, std::nullopt, *this)) {
  auto& framework = platform.framework;
  // The statuses of the format description and the pool are not examined:
  // without a pool the source stream simply never starts its timer.
  _videoDescription = framework
                          .createVideoFormatDescription(kCameraPixelFormat, kCameraFrameWidth,
                                                        kCameraFrameHeight)
                          .object;
  const camera::PixelBufferAttributes bufferAttributes{
      kCameraFrameWidth, kCameraFrameHeight,
      _videoDescription ? _videoDescription->mediaSubType() : kCameraPixelFormat,
      /*ioSurfaceBacked=*/true};
  _bufferPool = framework.createPixelBufferPool(bufferAttributes).object;
  auto streamFormat =
      framework.makeStreamFormat(_videoDescription, kCameraFrameDuration, kCameraFrameDuration);
  _bufferAuxAttributes = camera::PixelBufferAuxAttributes{kPoolAllocationThreshold};

  _streamSource = std::make_shared<PelloCameraStreamSource>(
      platform, std::string(kCameraSourceStreamName), sourceUUID, streamFormat, device);
  _streamSink = std::make_shared<PelloCameraStreamSink>(
      platform, std::string(kCameraSinkStreamName), sinkUUID, streamFormat, device);

  for (camera::Stream* stream : {_streamSource->stream.get(), _streamSink->stream.get()}) {
    if (auto error = device->addStream(*stream)) {
      platform.fatal.stop("Failed to add stream: " + error->localizedDescription);
    }
  }

  auto location = platform.bundle.urlForResource("placeholder", "png");
  if (!location) platform.fatal.stop("Unable to find placeholder image in bundle resources");
  auto image = platform.images.loadImage(*location);
  if (!image) {
    platform.fatal.stop("Unable to create NSImage from placeholder image in bundle resources");
  }
  _placeholderImage = std::move(image);
}

PelloCameraDeviceSource::~PelloCameraDeviceSource() {
  // The camera keeps its device source for the life of the process; this
  // only matters where one is made and dropped (tests, tools).
  if (_placeholderTimer) _placeholderTimer->cancel();
  if (_consumeBufferTimer) _consumeBufferTimer->cancel();
}

camera::PropertySet PelloCameraDeviceSource::availableProperties() const {
  return {camera::PropertyKey::deviceTransportType, camera::PropertyKey::deviceModel};
}

camera::DeviceProperties PelloCameraDeviceSource::deviceProperties(const camera::PropertySet& keys) {
  camera::DeviceProperties properties;
  if (keys.contains(camera::PropertyKey::deviceTransportType)) {
    properties.transportType = kCameraDeviceTransportType;
  }
  if (keys.contains(camera::PropertyKey::deviceModel)) {
    properties.model = std::string(kCameraDeviceModel);
  }
  return properties;
}

bool PelloCameraDeviceSource::setDeviceProperties(const camera::DeviceProperties&) { return true; }

std::string PelloCameraDeviceSource::description() const { return "<PelloCameraDeviceSource>"; }

camera::RepeatingTimerRef PelloCameraDeviceSource::startTimer(double intervalSeconds,
                                                              std::function<void()> handler) {
  auto timer = platform_.dispatch.createTimer(*_timerQueue, /*strict=*/true);
  timer->setEventHandler(std::move(handler));
  timer->schedule(intervalSeconds, /*leewaySeconds=*/0.0);
  timer->resume();
  return timer;
}

void PelloCameraDeviceSource::startStreaming() {
  if (!_bufferPool) return;
  _streamingCounter.fetch_add(1);
  // One placeholder timer serves every client: a start while it runs keeps
  // it, so clients that come and go never speed up the frames or restart
  // the grid with an extra tick.
  if (_placeholderTimer) return;
  std::weak_ptr<PelloCameraDeviceSource> weakSelf = weak_from_this();
  _placeholderTimer = startTimer(kPlaceholderInterval, [weakSelf] {
    if (auto self = weakSelf.lock()) self->placeholderTick();
  });
}

void PelloCameraDeviceSource::stopStreaming() {
  if (_streamingCounter.load() >= 2) {
    _streamingCounter.fetch_sub(1);
    return;
  }
  _streamingCounter.store(0);
  if (_placeholderTimer) {
    _placeholderTimer->cancel();
    _placeholderTimer.reset();
  }
}

void PelloCameraDeviceSource::placeholderTick() {
  if (sinkStarted.load()) return;

  auto [status, pixelBuffer] = _bufferPool->createPixelBuffer(_bufferAuxAttributes);
  if (status == camera::kCVReturnPoolAllocationFailed) {
    platform_.log.error("no available PixelBuffers in PixelBufferPool: " + std::to_string(status));
  }
  if (!pixelBuffer) return;

  // The picture never changes: a pool buffer that already holds it, drawn
  // at its size by an earlier tick, goes out as it is. Anything else (a new
  // buffer, one whose tag the pool dropped, another size) is drawn.
  const uint64_t tag = placeholderTag(pixelBuffer->width(), pixelBuffer->height());
  if (tag == 0 || pixelBuffer->contentTag() != tag) {
    pixelBuffer->setContentTag(0);
    // A buffer whose memory cannot be locked, or that no drawing context
    // can be made over, would go out with stale or undefined pixels: no
    // frame.
    if (pixelBuffer->lockBaseAddress(0) != camera::kCVReturnSuccess) return;
    const camera::PixelMemory memory{pixelBuffer->baseAddress(), pixelBuffer->width(),
                                     pixelBuffer->height(), pixelBuffer->bytesPerRow()};
    const bool drawn = memory.baseAddress != nullptr && _placeholderImage->drawToFill(memory);
    pixelBuffer->unlockBaseAddress(0);
    if (!drawn) return;
    pixelBuffer->setContentTag(tag);
  }

  camera::SampleTimingInfo timing;
  timing.presentationTimeStamp = platform_.clock.now();
  auto sample =
      platform_.framework.createSampleBufferForImageBuffer(pixelBuffer, _videoDescription, timing);
  if (sample.status != camera::kMediaNoErr || !sample.buffer) return;

  auto hostTime = hostTimeNanoseconds(timing.presentationTimeStamp);
  if (!hostTime) return;
  _streamSource->stream->sendSampleBuffer(sample.buffer, camera::kDiscontinuityNone, *hostTime);
}

uint64_t PelloCameraDeviceSource::placeholderTag(size_t width, size_t height) {
  // Width and height, each in 31 bits, under a marker that no size sets;
  // the picture itself is the same for the whole life of the camera.
  constexpr size_t kLimit = size_t{1} << 31;
  if (width == 0 || height == 0 || width >= kLimit || height >= kLimit) return 0;
  constexpr uint64_t kPlaceholderMarker = uint64_t{1} << 63;
  return kPlaceholderMarker | (static_cast<uint64_t>(width) << 31) | static_cast<uint64_t>(height);
}

void PelloCameraDeviceSource::startStreamingSink(const camera::ClientRef& client) {
  ++_streamingSinkCounter;
  sinkStarted.store(true);
  // At most one consume timer is live: the one replaced is cancelled before
  // it is dropped.
  if (_consumeBufferTimer) _consumeBufferTimer->cancel();
  std::weak_ptr<PelloCameraDeviceSource> weakSelf = weak_from_this();
  _consumeBufferTimer = startTimer(kConsumeBufferInterval, [weakSelf, client] {
    if (auto self = weakSelf.lock()) self->consumeBuffer(client);
  });
}

void PelloCameraDeviceSource::stopStreamingSink() {
  sinkStarted.store(false);
  if (_streamingSinkCounter >= 2) {
    --_streamingSinkCounter;
    return;
  }
  _streamingSinkCounter = 0;
  if (_consumeBufferTimer) {
    _consumeBufferTimer->cancel();
    _consumeBufferTimer.reset();
  }
}

void PelloCameraDeviceSource::consumeBuffer(const camera::ClientRef& client) {
  if (!sinkStarted.load()) return;
  std::weak_ptr<PelloCameraDeviceSource> weakSelf = weak_from_this();
  _streamSink->stream->consumeSampleBuffer(client, [weakSelf](camera::ConsumeReply reply) {
    if (auto self = weakSelf.lock()) self->consumeReply(std::move(reply));
  });
}

void PelloCameraDeviceSource::consumeReply(camera::ConsumeReply reply) {
  if (!reply.sampleBuffer) return;

  // Replies may be handled concurrently; each acknowledges its own arrival
  // time rather than whatever lastTimingInfo holds by then.
  const camera::MediaTime arrival = platform_.clock.now();
  lastTimingInfo.storePresentationTimeStamp(arrival);
  const camera::ScheduledOutput acknowledgement{reply.sequenceNumber,
                                                hostTimeNanoseconds(arrival).value_or(0)};

  if (_streamingCounter.load() != 0) {
    // A presentation time with no nanosecond value cannot be sent; the
    // buffer is still acknowledged below.
    if (auto hostTime = hostTimeNanoseconds(reply.sampleBuffer->presentationTimeStamp())) {
      _streamSource->stream->sendSampleBuffer(reply.sampleBuffer, camera::kDiscontinuityNone,
                                              *hostTime);
    }
  }
  _streamSink->stream->notifyScheduledOutputChanged(acknowledgement);
}

}  // namespace lensbridge
