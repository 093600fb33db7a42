// The camera framework on Linux: provider, device and stream objects over the
// camera's source objects, the media objects, and the system's side of the
// camera service (what the operating system does when camera clients and the
// host application use the camera).
//
// Queues: every call into a provider, device or stream source is made on one
// callback queue (the provider's client queue, or the framework's own
// "framework.callbacks"), one call at a time. Replies to consume requests are
// made on "framework.replies". Sent buffers reach the clients by reference,
// on the thread that sent them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "camera/Framework.h"
#include "serial_queue.h"

namespace camera::standin {

inline constexpr MediaStatus kSampleBufferRequiredParameterMissing = -12731;
inline constexpr MediaStatus kSampleBufferInvalidMediaFormat = -12743;
inline constexpr MediaStatus kFormatDescriptionInvalidParameter = -12710;

class VideoFormat final : public VideoFormatDescription {
 public:
  VideoFormat(uint32_t codecType, int32_t width, int32_t height)
      : codecType_(codecType), width_(width), height_(height) {}
  uint32_t mediaSubType() const override { return codecType_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

 private:
  const uint32_t codecType_;
  const int32_t width_;
  const int32_t height_;
};

class VideoStreamFormat final : public StreamFormat {
 public:
  VideoStreamFormat(VideoFormatDescriptionRef description, MediaTime maxFrameDuration,
                    MediaTime minFrameDuration)
      : description_(std::move(description)), max_(maxFrameDuration), min_(minFrameDuration) {}
  const VideoFormatDescriptionRef& description() const { return description_; }
  MediaTime maxFrameDuration() const { return max_; }
  MediaTime minFrameDuration() const { return min_; }

 private:
  const VideoFormatDescriptionRef description_;
  const MediaTime max_;
  const MediaTime min_;
};

// One frame: a reference to its pixel buffer, its format and its timing.
class FrameSampleBuffer final : public SampleBuffer {
 public:
  FrameSampleBuffer(PixelBufferRef pixelBuffer, VideoFormatDescriptionRef description, SampleTimingInfo timing)
      : pixelBuffer_(std::move(pixelBuffer)), description_(std::move(description)), timing_(timing) {}
  FrameSampleBuffer(const FrameSampleBuffer&) = delete;
  FrameSampleBuffer& operator=(const FrameSampleBuffer&) = delete;

  MediaTime presentationTimeStamp() const override { return timing_.presentationTimeStamp; }
  const PixelBufferRef& pixelBuffer() const { return pixelBuffer_; }
  const VideoFormatDescriptionRef& formatDescription() const { return description_; }

 private:
  const PixelBufferRef pixelBuffer_;
  const VideoFormatDescriptionRef description_;
  const SampleTimingInfo timing_;
};

// An application using the camera. A client of a source stream receives
// every buffer sent while it has the stream started; a client of the sink
// stream has a queue of one buffer, from which consume requests take.
class StreamClient : public Client {
 public:
  explicit StreamClient(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // A buffer sent on a source stream this client has started. Called on the
  // sending thread; the buffer is the sender's own object.
  virtual void didReceive(const SampleBufferRef& /*buffer*/, uint64_t /*hostTimeNs*/) const {}
  // An acknowledgement of a buffer taken from this client's queue.
  virtual void didOutput(const ScheduledOutput& /*output*/) const {}

  struct Queued {
    SampleBufferRef buffer;
    uint64_t sequenceNumber = 0;
  };
  // Puts a buffer in the queue; true when it replaced one not yet consumed.
  bool enqueue(SampleBufferRef buffer, uint64_t sequenceNumber) const;
  // Takes the queued buffer, if any.
  std::optional<Queued> take() const;

 private:
  const std::string name_;
  mutable std::mutex mutex_;
  mutable std::optional<Queued> queued_;
};
using StreamClientRef = std::shared_ptr<const StreamClient>;

class StandinFramework;
class StandinDevice;
class MemoryPixelBufferPool;

class StandinStream final : public Stream {
 public:
  StandinStream(StandinFramework& framework, std::string name, Uuid id, StreamDirection direction,
                StreamSource& source);

  void sendSampleBuffer(const SampleBufferRef& buffer, DiscontinuityFlags discontinuity,
                        uint64_t hostTimeInNanoseconds) override;
  void consumeSampleBuffer(const ClientRef& client, ConsumeCompletionHandler handler) override;
  void notifyScheduledOutputChanged(const ScheduledOutput& output) override;

  const std::string& name() const { return name_; }
  const Uuid& id() const { return id_; }
  StreamDirection direction() const { return direction_; }
  StreamSource& source() const { return source_; }
  size_t startedClientCount() const;
  // Consume requests made on this stream, and replies that carried no buffer.
  uint64_t consumeRequests() const { return consumeRequests_.load(std::memory_order_relaxed); }
  uint64_t emptyReplies() const { return emptyReplies_->load(std::memory_order_relaxed); }

 private:
  friend class StandinFramework;
  std::atomic<uint64_t> consumeRequests_{0};
  std::shared_ptr<std::atomic<uint64_t>> emptyReplies_ = std::make_shared<std::atomic<uint64_t>>(0);
  StandinFramework& framework_;
  const std::string name_;
  const Uuid id_;
  const StreamDirection direction_;
  StreamSource& source_;
  mutable std::mutex mutex_;
  // One entry per start not yet stopped: the client it was started for
  // (null when none is known). Source streams send to these clients; sink
  // streams acknowledge to them.
  std::vector<StreamClientRef> startedFor_;
};

class StandinDevice final : public Device {
 public:
  StandinDevice(std::string name, Uuid id, DeviceSource& source) : name_(std::move(name)), id_(id), source_(source) {}
  // Fails for a stream made by another framework or added before, and for
  // a stream whose identifier is already in use on this device.
  std::optional<PlatformError> addStream(Stream& stream) override;
  DeviceSource* source() const override { return &source_; }

  const std::string& name() const { return name_; }
  const Uuid& id() const { return id_; }
  std::vector<StandinStream*> streams() const;

 private:
  const std::string name_;
  const Uuid id_;
  DeviceSource& source_;
  mutable std::mutex mutex_;
  std::vector<StandinStream*> streams_;
};

class StandinProvider final : public Provider {
 public:
  StandinProvider(ProviderSource& source, std::shared_ptr<SerialQueue> queue)
      : source_(source), queue_(std::move(queue)) {}
  std::optional<PlatformError> addDevice(Device& device) override;

  ProviderSource& source() const { return source_; }
  const std::shared_ptr<SerialQueue>& queue() const { return queue_; }
  std::vector<StandinDevice*> devices() const;

 private:
  ProviderSource& source_;
  const std::shared_ptr<SerialQueue> queue_;
  mutable std::mutex mutex_;
  std::vector<StandinDevice*> devices_;
};

// Seen by whoever watches the framework (the simulator): every buffer sent
// on a source stream, once per send, before its clients get it, and every
// acknowledgement.
class FrameworkObserver {
 public:
  virtual ~FrameworkObserver() = default;
  virtual void didSend(const StandinStream& /*stream*/, const SampleBufferRef& /*buffer*/,
                       uint64_t /*hostTimeNs*/) {}
  virtual void didAcknowledge(const StandinStream& /*stream*/, const ScheduledOutput& /*output*/) {}
};

class StandinFramework final : public CameraFramework {
 public:
  StandinFramework();
  ~StandinFramework() override;

  // CameraFramework
  ProviderRef makeProvider(ProviderSource& source, SerialQueueRef clientQueue) override;
  void startService(Provider& provider) override;
  DeviceRef makeDevice(const std::string& localizedName, const Uuid& deviceId,
                       const std::optional<std::string>& legacyDeviceId, DeviceSource& source) override;
  StreamRef makeStream(const std::string& localizedName, const Uuid& streamId, StreamDirection direction,
                       StreamClockType clockType, StreamSource& source) override;
  StreamFormatRef makeStreamFormat(const VideoFormatDescriptionRef& description,
                                   const MediaTime& maxFrameDuration,
                                   const MediaTime& minFrameDuration) override;
  Created<VideoFormatDescriptionRef> createVideoFormatDescription(uint32_t codecType, int32_t width,
                                                                  int32_t height) override;
  Created<PixelBufferPoolRef> createPixelBufferPool(const PixelBufferAttributes& attributes) override;
  SampleBufferResult createSampleBufferForImageBuffer(const PixelBufferRef& pixelBuffer,
                                                      const VideoFormatDescriptionRef& description,
                                                      const SampleTimingInfo& timing) override;

  // --- The system's side -------------------------------------------------
  // Each call below runs the source operations on the callback queue and
  // waits for them. Nothing happens before startService.

  void setObserver(FrameworkObserver* observer);  // not owned; null for none
  // How long the framework takes to answer a consume request (default 0:
  // at once, on the reply queue).
  void setReplyDelayNanoseconds(uint64_t delay);

  StandinProvider* servedProvider() const;
  StandinStream* findStream(StreamDirection direction) const;  // on the first device
  StandinDevice* firstDevice() const;

  bool connect(const StreamClientRef& client);
  // Asks the stream's source whether `client` may start the stream.
  bool authorize(StandinStream& stream, const StreamClientRef& client);
  // Starts the stream for `client` (may be null): a source stream's client
  // then receives its buffers, a sink stream's its acknowledgements. A
  // client that has the stream started already is refused without asking
  // the source.
  bool start(StandinStream& stream, const StreamClientRef& client);
  // Stops the stream for `client` (may be null), pairing the stop with one
  // earlier start for that client; without one, nothing is stopped.
  bool stop(StandinStream& stream, const StreamClientRef& client);
  struct ProviderAnswer {
    PropertySet available;
    ProviderProperties answer;
  };
  struct DeviceAnswer {
    PropertySet available;
    DeviceProperties answer;
  };
  struct StreamAnswer {
    PropertySet available;
    StreamProperties answer;
  };
  std::optional<ProviderAnswer> queryProvider();
  std::optional<DeviceAnswer> queryDevice(StandinDevice& device);
  std::optional<StreamAnswer> queryStream(StandinStream& stream);
  bool setStreamProperties(StandinStream& stream, const StreamProperties& properties);

  const std::shared_ptr<SerialQueue>& replyQueue() const { return replies_; }
  // Requests refused by every pool made here: over the allocation threshold,
  // or failed allocations.
  uint64_t poolRefusals() const;

 private:
  friend class StandinStream;
  bool onCallbackQueue(const std::function<void()>& work);

  const std::shared_ptr<SerialQueue> callbacks_;
  const std::shared_ptr<SerialQueue> replies_;
  std::atomic<uint64_t> replyDelayNs_{0};
  std::atomic<FrameworkObserver*> observer_{nullptr};
  std::atomic<StandinProvider*> served_{nullptr};
  mutable std::mutex poolsMutex_;
  std::vector<std::weak_ptr<MemoryPixelBufferPool>> pools_;
};

}  // namespace camera::standin
