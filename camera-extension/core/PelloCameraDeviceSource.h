#pragma once
// The source object behind the camera's one device: builds the device, its
// format, buffer pool, both streams and the placeholder picture; sends a
// placeholder frame every 1/60 s while the source stream is started and the
// sink stream is not; relays the sink client's buffers to the source stream
// while the sink stream is started.
//
// Threads: construction on the main thread; the stream operations and the
// property operations on the framework's callback queue; both timers' ticks
// on _timerQueue; consume replies on framework queues. The fields those
// share (sinkStarted, _streamingCounter) are atomic; lastTimingInfo is a
// locked record.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "camera/Platform.h"

namespace lensbridge {

class PelloCameraStreamSource;
class PelloCameraStreamSink;

// A sample timing record shared between threads: every load sees one whole
// record as one store left it, never members of two different stores.
class SharedSampleTimingInfo {
 public:
  camera::SampleTimingInfo load() const;
  // Replaces the presentation time; the other members stay as they are.
  void storePresentationTimeStamp(const camera::MediaTime& time);

 private:
  mutable std::mutex mutex_;
  camera::SampleTimingInfo timing_;
};

class PelloCameraDeviceSource : public camera::DeviceSource,
                                public std::enable_shared_from_this<PelloCameraDeviceSource> {
 public:
  // Builds everything or stops the process fatally. Make it with
  // std::make_shared: the timers reach it through a weak reference.
  PelloCameraDeviceSource(camera::Platform& platform, const std::string& localizedName,
                          const camera::Uuid& deviceUUID, const camera::Uuid& sourceUUID,
                          const camera::Uuid& sinkUUID);
  ~PelloCameraDeviceSource() override;
  PelloCameraDeviceSource(const PelloCameraDeviceSource&) = delete;
  PelloCameraDeviceSource& operator=(const PelloCameraDeviceSource&) = delete;

  // camera::DeviceSource
  camera::PropertySet availableProperties() const override;
  camera::DeviceProperties deviceProperties(const camera::PropertySet& keys) override;
  bool setDeviceProperties(const camera::DeviceProperties& properties) override;
  std::string description() const override;

  // A client started / stopped the source stream.
  void startStreaming();
  void stopStreaming();
  // The sink stream was started with `client` / stopped.
  void startStreamingSink(const camera::ClientRef& client);
  void stopStreamingSink();

  // One pull from the sink client; run by the consume timer.
  void consumeBuffer(const camera::ClientRef& client);

  // Observers, for the camera's own checks.
  uint32_t streamingCounter() const { return _streamingCounter.load(); }
  uint32_t streamingSinkCounter() const { return _streamingSinkCounter; }
  bool hasPlaceholderTimer() const { return _placeholderTimer != nullptr; }
  bool hasConsumeBufferTimer() const { return _consumeBufferTimer != nullptr; }
  const PelloCameraStreamSource& streamSource() const { return *_streamSource; }
  const PelloCameraStreamSink& streamSink() const { return *_streamSink; }
  PelloCameraStreamSource& streamSource() { return *_streamSource; }
  PelloCameraStreamSink& streamSink() { return *_streamSink; }

 private:
  camera::Platform& platform_;

 public:
  const camera::SerialQueueRef _timerQueue;  // made first
  const camera::DeviceRef device;

 private:
  std::shared_ptr<PelloCameraStreamSource> _streamSource;
  std::shared_ptr<PelloCameraStreamSink> _streamSink;
  std::atomic<uint32_t> _streamingCounter{0};
  uint32_t _streamingSinkCounter = 0;
  camera::RepeatingTimerRef _placeholderTimer;
  camera::RepeatingTimerRef _consumeBufferTimer;
  camera::VideoFormatDescriptionRef _videoDescription;
  camera::PixelBufferPoolRef _bufferPool;
  camera::PixelBufferAuxAttributes _bufferAuxAttributes;
  camera::ImageRef _placeholderImage;

 public:
  // True from a sink start to the next sink stop; placeholder ticks send
  // nothing while it is true.
  std::atomic<bool> sinkStarted{false};
  // Its presentation time holds the host time of arrival of the last
  // buffer received from the sink client.
  SharedSampleTimingInfo lastTimingInfo;

 private:
  void placeholderTick();
  // The content tag of a pool buffer of this size holding the placeholder
  // picture drawn to fill it; 0 for a size no tag is made for.
  static uint64_t placeholderTag(size_t width, size_t height);
  void consumeReply(camera::ConsumeReply reply);
  camera::RepeatingTimerRef startTimer(double intervalSeconds, std::function<void()> handler);
};

}  // namespace lensbridge
