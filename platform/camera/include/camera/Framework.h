#pragma once
// The camera framework's factories: provider, device, stream, stream format,
// video format description, pixel buffer pool and sample buffers; and the
// start of the camera service.

#include <memory>
#include <optional>
#include <string>

#include "camera/Dispatch.h"
#include "camera/Media.h"
#include "camera/Objects.h"
#include "camera/Sources.h"
#include "camera/Uuid.h"

namespace camera {

template <typename T>
struct Created {
  MediaStatus status = kMediaNoErr;
  T object;  // may be empty when status is not kMediaNoErr
};

class CameraFramework {
 public:
  virtual ~CameraFramework() = default;

  // The provider calls `source` on `clientQueue`, or on a queue of its own
  // when none is given. `source` must outlive the provider.
  virtual ProviderRef makeProvider(ProviderSource& source, SerialQueueRef clientQueue) = 0;
  // Starts serving clients with the provider; returns.
  virtual void startService(Provider& provider) = 0;

  // `legacyDeviceId`: none for a device without one. `source` must outlive
  // the device.
  virtual DeviceRef makeDevice(const std::string& localizedName, const Uuid& deviceId,
                               const std::optional<std::string>& legacyDeviceId,
                               DeviceSource& source) = 0;
  // `source` must outlive the stream.
  virtual StreamRef makeStream(const std::string& localizedName, const Uuid& streamId,
                               StreamDirection direction, StreamClockType clockType,
                               StreamSource& source) = 0;
  // A stream format with no list of valid frame durations.
  virtual StreamFormatRef makeStreamFormat(const VideoFormatDescriptionRef& description,
                                           const MediaTime& maxFrameDuration,
                                           const MediaTime& minFrameDuration) = 0;

  // A video format description without extensions.
  virtual Created<VideoFormatDescriptionRef> createVideoFormatDescription(uint32_t codecType,
                                                                          int32_t width,
                                                                          int32_t height) = 0;
  // A pool with no pool attributes; every buffer made to `attributes`.
  virtual Created<PixelBufferPoolRef> createPixelBufferPool(
      const PixelBufferAttributes& attributes) = 0;
  // A ready sample buffer over `pixelBuffer`, holding a reference to it.
  // May be called on any thread.
  virtual SampleBufferResult createSampleBufferForImageBuffer(
      const PixelBufferRef& pixelBuffer, const VideoFormatDescriptionRef& description,
      const SampleTimingInfo& timing) = 0;
};

}  // namespace camera
