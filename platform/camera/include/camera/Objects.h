#pragma once
// The framework's provider, device and stream objects, as the camera uses
// them. Each is made over a source object of the camera (Sources.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "camera/Client.h"
#include "camera/Media.h"

namespace camera {

// An error of the framework, with its human-readable description.
struct PlatformError {
  std::string localizedDescription;
};

class DeviceSource;
class Stream;

class Device {
 public:
  virtual ~Device() = default;
  virtual std::optional<PlatformError> addStream(Stream& stream) = 0;
  // The source object the device was made over; null if it is gone. Not
  // owned by the caller.
  virtual DeviceSource* source() const = 0;
};
using DeviceRef = std::shared_ptr<Device>;

class Provider {
 public:
  virtual ~Provider() = default;
  virtual std::optional<PlatformError> addDevice(Device& device) = 0;
};
using ProviderRef = std::shared_ptr<Provider>;

enum class StreamDirection { source = 0, sink = 1 };
enum class StreamClockType { hostTime = 0 };

using DiscontinuityFlags = uint32_t;
inline constexpr DiscontinuityFlags kDiscontinuityNone = 0;

// Acknowledgement of a buffer received from a sink client.
struct ScheduledOutput {
  uint64_t sequenceNumber = 0;
  uint64_t hostTimeInNanoseconds = 0;
};

// The answer to one consume request.
struct ConsumeReply {
  SampleBufferRef sampleBuffer;  // empty: nothing queued, or the request failed
  uint64_t sequenceNumber = 0;
  DiscontinuityFlags discontinuity = kDiscontinuityNone;
  bool hasMoreSampleBuffers = false;
  std::optional<PlatformError> error;
};
using ConsumeCompletionHandler = std::function<void(ConsumeReply reply)>;

class Stream {
 public:
  virtual ~Stream() = default;
  // Source streams only: hands the buffer (by reference) to every client
  // that has the stream started. May be called on any thread.
  virtual void sendSampleBuffer(const SampleBufferRef& buffer, DiscontinuityFlags discontinuity,
                                uint64_t hostTimeInNanoseconds) = 0;
  // Sink streams only: asks the client for one buffer. Returns at once; the
  // handler is called exactly once, later, on a queue of the framework.
  virtual void consumeSampleBuffer(const ClientRef& client, ConsumeCompletionHandler handler) = 0;
  // Sink streams only: tells the client which buffer was output and when.
  virtual void notifyScheduledOutputChanged(const ScheduledOutput& output) = 0;
};
using StreamRef = std::shared_ptr<Stream>;

}  // namespace camera
