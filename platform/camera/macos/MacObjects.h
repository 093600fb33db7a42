/*
 * Pairs the camera's interface classes with the Apple objects that do the work. Framework
 * callbacks arrive at the three adapters and go on to the camera's source objects, while the
 * camera's own calls reach the framework through the Mac classes. The provider, device and stream
 * wrappers each keep their adapter next to the framework object. Apart from the timer's source,
 * the wrapped handles are public const members, because the interface types have no accessor for
 * them. Wrappers of Core Foundation handles release them on destruction and forbid copying.
 */
#pragma once
// Objective-C++ wrappers of the framework objects behind the interface's
// C++ classes. Included only by the .mm files of this folder.

#import <AppKit/AppKit.h>
#import <CoreGraphics/CoreGraphics.h>
#import <CoreMedia/CoreMedia.h>
#import <CoreMediaIO/CMIOExtension.h>
#import <CoreVideo/CoreVideo.h>
#import <Foundation/Foundation.h>
#import <dispatch/dispatch.h>

#include <mutex>
#include <string>

#include "camera/Platform.h"

// The framework's callbacks, forwarded to the camera's source objects (not
// owned: each outlives the framework object made over its adapter).
@interface LBProviderSourceAdapter : NSObject <CMIOExtensionProviderSource>
- (instancetype)initWithCore:(camera::ProviderSource*)core;
@end

@interface LBDeviceSourceAdapter : NSObject <CMIOExtensionDeviceSource>
- (instancetype)initWithCore:(camera::DeviceSource*)core;
// Readonly: a holder of the adapter can reach the DeviceSource but not swap it. The pointer stays
// raw, so it says nothing about whether the source is still alive.
@property(nonatomic, readonly) camera::DeviceSource* core;
@end

@interface LBStreamSourceAdapter : NSObject <CMIOExtensionStreamSource>
- (instancetype)initWithCore:(camera::StreamSource*)core;
@end

namespace camera::macos {

NSString* toNSString(const std::string& text);
std::string fromNSString(NSString* text);
NSUUID* toNSUUID(const camera::Uuid& uuid);
// MediaTime has the same four parts as CMTime, and its flag constants have the same bit values as
// the kCMTimeFlags ones, so invalid, indefinite and infinite times have a counterpart on both
// sides.
CMTime toCMTime(const camera::MediaTime& time);
camera::MediaTime fromCMTime(CMTime time);

// The interface passes clients around as camera::Client; the framework's own client object can be
// reached only through the member here.
class MacClient final : public camera::Client {
 public:
  explicit MacClient(CMIOExtensionClient* client) : client(client) {}
  CMIOExtensionClient* const client;
};

class MacVideoFormatDescription final : public camera::VideoFormatDescription {
 public:
  // Takes over one reference.
  explicit MacVideoFormatDescription(CMVideoFormatDescriptionRef description)
      : description(description) {}
  // CFRelease does not accept NULL, so the wrapper must be made over a real description; a failed
  // creation has to be handled before this point.
  ~MacVideoFormatDescription() override { CFRelease(description); }
  // One owner per reference: a copy would release it twice.
  MacVideoFormatDescription(const MacVideoFormatDescription&) = delete;
  MacVideoFormatDescription& operator=(const MacVideoFormatDescription&) = delete;
  uint32_t mediaSubType() const override { return CMFormatDescriptionGetMediaSubType(description); }
  const CMVideoFormatDescriptionRef description;
};

class MacStreamFormat final : public camera::StreamFormat {
 public:
  explicit MacStreamFormat(CMIOExtensionStreamFormat* format) : format(format) {}
  CMIOExtensionStreamFormat* const format;
};

class MacPixelBuffer final : public camera::PixelBuffer {
 public:
  // Takes over one reference.
  explicit MacPixelBuffer(CVPixelBufferRef buffer) : buffer(buffer) {}
  // Unlike CFRelease, CVPixelBufferRelease accepts NULL.
  ~MacPixelBuffer() override { CVPixelBufferRelease(buffer); }
  // One owner per reference: a copy would release it twice.
  MacPixelBuffer(const MacPixelBuffer&) = delete;
  MacPixelBuffer& operator=(const MacPixelBuffer&) = delete;
  // The flags go through unchanged and the Core Video status comes back as it is. An unlock must
  // be given the same flags as its lock, for instance read-only with read-only.
  camera::PixelBufferStatus lockBaseAddress(uint64_t flags) override {
    return CVPixelBufferLockBaseAddress(buffer, static_cast<CVPixelBufferLockFlags>(flags));
  }
  camera::PixelBufferStatus unlockBaseAddress(uint64_t flags) override {
    return CVPixelBufferUnlockBaseAddress(buffer, static_cast<CVPixelBufferLockFlags>(flags));
  }
  // The CPU may use this address only between a successful lock and the matching unlock.
  void* baseAddress() const override { return CVPixelBufferGetBaseAddress(buffer); }
  size_t width() const override { return CVPixelBufferGetWidth(buffer); }
  size_t height() const override { return CVPixelBufferGetHeight(buffer); }
  // Rows can carry padding, so step by this value and not by width times 4. With rows aligned to
  // 64 bytes, a BGRA row of 1270 pixels needs 5080 bytes but takes 5120.
  size_t bytesPerRow() const override { return CVPixelBufferGetBytesPerRow(buffer); }
  // An attachment on the buffer (not propagated to buffers made from it).
  uint64_t contentTag() const override;
  void setContentTag(uint64_t tag) override;
  const CVPixelBufferRef buffer;
};

class MacPixelBufferPool final : public camera::PixelBufferPool {
 public:
  // Takes over one reference.
  explicit MacPixelBufferPool(CVPixelBufferPoolRef pool) : pool(pool) {}
  ~MacPixelBufferPool() override { CVPixelBufferPoolRelease(pool); }
  // One owner per reference: a copy would release it twice.
  MacPixelBufferPool(const MacPixelBufferPool&) = delete;
  MacPixelBufferPool& operator=(const MacPixelBufferPool&) = delete;
  camera::PixelBufferResult createPixelBuffer(const camera::PixelBufferAuxAttributes& aux) override;
  const CVPixelBufferPoolRef pool;

 private:
  // The aux-attributes dictionary of the last threshold asked for, made
  // once rather than on every request.
  std::mutex auxMutex_;
  // Zero together with a nil dictionary is the starting state, so this number alone cannot tell a
  // cached threshold of 0 from nothing cached yet.
  uint32_t auxThreshold_ = 0;
  NSDictionary* auxAttributes_ = nil;
};

class MacSampleBuffer final : public camera::SampleBuffer {
 public:
  // Takes over one reference.
  explicit MacSampleBuffer(CMSampleBufferRef buffer) : buffer(buffer) {}
  // As with the format description, CFRelease needs a non-NULL buffer here.
  ~MacSampleBuffer() override { CFRelease(buffer); }
  // One owner per reference: a copy would release it twice.
  MacSampleBuffer(const MacSampleBuffer&) = delete;
  MacSampleBuffer& operator=(const MacSampleBuffer&) = delete;
  camera::MediaTime presentationTimeStamp() const override {
    return fromCMTime(CMSampleBufferGetPresentationTimeStamp(buffer));
  }
  const CMSampleBufferRef buffer;
};

class MacProvider final : public camera::Provider {
 public:
  MacProvider(CMIOExtensionProvider* provider, LBProviderSourceAdapter* adapter)
      : provider(provider), adapter(adapter) {}
  // Only MacDevice carries a CMIOExtensionDevice, so the argument has to be one for the framework
  // to have something to add. The same holds for addStream() and MacStream.
  std::optional<camera::PlatformError> addDevice(camera::Device& device) override;
  CMIOExtensionProvider* const provider;
  // The provider holds its source weakly; the adapter lives here.
  LBProviderSourceAdapter* const adapter;
};

class MacDevice final : public camera::Device {
 public:
  MacDevice(CMIOExtensionDevice* device, LBDeviceSourceAdapter* adapter)
      : device(device), adapter(adapter) {}
  std::optional<camera::PlatformError> addStream(camera::Stream& stream) override;
  camera::DeviceSource* source() const override;
  CMIOExtensionDevice* const device;
  LBDeviceSourceAdapter* const adapter;
};

// The direction given to makeStream decides which calls fit: sending belongs to source streams,
// consuming and acknowledging to sink streams.
class MacStream final : public camera::Stream {
 public:
  MacStream(CMIOExtensionStream* stream, LBStreamSourceAdapter* adapter)
      : stream(stream), adapter(adapter) {}
  // Clients receive the buffer itself and not a copy of its pixels, so its memory must not be
  // drawn into again while a client may still be reading it.
  void sendSampleBuffer(const camera::SampleBufferRef& buffer, camera::DiscontinuityFlags discontinuity,
                        uint64_t hostTimeInNanoseconds) override;
  // The handler runs after this call has returned, on a framework queue. Whatever it captures must
  // still be alive then, and state it shares with other queues needs its own synchronisation.
  void consumeSampleBuffer(const camera::ClientRef& client,
                           camera::ConsumeCompletionHandler handler) override;
  void notifyScheduledOutputChanged(const camera::ScheduledOutput& output) override;
  CMIOExtensionStream* const stream;
  LBStreamSourceAdapter* const adapter;
};

class MacSerialQueue final : public camera::SerialQueue {
 public:
  explicit MacSerialQueue(dispatch_queue_t queue) : queue(queue) {}
  dispatch_queue_t const queue;
};

// Wraps a Dispatch timer source, which starts out inactive and delivers nothing until resumed.
// Libdispatch traps on a resume too many and also on the last release of a source that is still
// suspended; resumed_ is the record that lets the class tell these states apart.
class MacTimer final : public camera::RepeatingTimer {
 public:
  explicit MacTimer(dispatch_source_t source) : source_(source) {}
  ~MacTimer() override;
  // Dispatch timers count in whole nanoseconds, so an interval of 1/30 s becomes about 33333333
  // ns.
  void schedule(double intervalSeconds, double leewaySeconds) override;
  void setEventHandler(std::function<void()> handler) override;
  void resume() override;
  // Cancelling a Dispatch source stops further handler calls but does not interrupt one already
  // running, so objects the handler uses may still be in use when this returns.
  void cancel() override;

 private:
  dispatch_source_t const source_;
  bool resumed_ = false;
};

// The picture is rendered once per target size into a bitmap of its own
// (CoreGraphics); a draw copies that bitmap's rows into the target.
class MacImage final : public camera::Image {
 public:
  explicit MacImage(NSImage* image);
  ~MacImage() override;
  // One owner per reference: a copy would release them twice.
  MacImage(const MacImage&) = delete;
  MacImage& operator=(const MacImage&) = delete;
  bool drawToFill(const camera::PixelMemory& target) const override;
  NSImage* const image;

 private:
  // The rendition for the size drawn last, or NULL; made under mutex_.
  CGContextRef renditionFor(size_t width, size_t height) const;
  const CGColorSpaceRef colorSpace_;  // made once
  // Mutable because drawToFill() is const yet may have to replace the rendition. The row copy must
  // also finish under this lock, or a draw at another size could replace the bitmap while it is
  // being read.
  mutable std::mutex mutex_;
  // There is one slot only: repeated draws at 1920x1080 reuse it, but drawing at 1920x1080,
  // 1280x720 and 1920x1080 again renders three times.
  mutable CGContextRef rendition_ = NULL;
};

class MacCameraFramework final : public camera::CameraFramework {
 public:
  // The source is taken by reference and not owned, so it must outlive the provider made here. The
  // same goes for makeDevice and makeStream.
  camera::ProviderRef makeProvider(camera::ProviderSource& source,
                                   camera::SerialQueueRef clientQueue) override;
  void startService(camera::Provider& provider) override;
  camera::DeviceRef makeDevice(const std::string& localizedName, const camera::Uuid& deviceId,
                               const std::optional<std::string>& legacyDeviceId,
                               camera::DeviceSource& source) override;
  camera::StreamRef makeStream(const std::string& localizedName, const camera::Uuid& streamId,
                               camera::StreamDirection direction, camera::StreamClockType clockType,
                               camera::StreamSource& source) override;
  // The longest duration comes first, which is the slowest rate: a range of 30 to 60 frames per
  // second is passed as 1/30 s and then 1/60 s.
  camera::StreamFormatRef makeStreamFormat(const camera::VideoFormatDescriptionRef& description,
                                           const camera::MediaTime& maxFrameDuration,
                                           const camera::MediaTime& minFrameDuration) override;
  camera::Created<camera::VideoFormatDescriptionRef> createVideoFormatDescription(
      uint32_t codecType, int32_t width, int32_t height) override;
  camera::Created<camera::PixelBufferPoolRef> createPixelBufferPool(
      const camera::PixelBufferAttributes& attributes) override;
  // The description must match the pixel buffer's format and dimensions, otherwise Core Media
  // refuses to make the sample buffer.
  camera::SampleBufferResult createSampleBufferForImageBuffer(
      const camera::PixelBufferRef& pixelBuffer, const camera::VideoFormatDescriptionRef& description,
      const camera::SampleTimingInfo& timing) override;
};

class MacDispatch final : public camera::Dispatch {
 public:
  camera::SerialQueueRef createSerialQueue(const camera::SerialQueueSpec& spec) override;
  // A Dispatch timer's handler runs on its target queue. On a serial queue a slow handler never
  // overlaps itself; ticks missed meanwhile are merged into one later call.
  camera::RepeatingTimerRef createTimer(camera::SerialQueue& queue, bool strict) override;
};

class MacHostClock final : public camera::HostClock {
 public:
  camera::MediaTime now() const override;
};

class MacBundle final : public camera::Bundle {
 public:
  std::optional<camera::InfoValue> infoDictionaryValue(const std::string& key) const override;
  std::optional<camera::ResourceLocation> urlForResource(const std::string& name,
                                                         const std::string& extension) const override;
};

class MacImageLoader final : public camera::ImageLoader {
 public:
  camera::ImageRef loadImage(const camera::ResourceLocation& location) override;
};

class MacLog final : public camera::Log {
 public:
  // A string_view need not end in a NUL, so the text has to be passed on together with its length.
  void error(std::string_view message) override;
};

class MacFatalStop final : public camera::FatalStop {
 public:
  // Callers may leave out any code after this call, so an implementation must end the process:
  // returning from a noreturn function is undefined behaviour.
  [[noreturn]] void stop(std::string_view message) override;
};

}  // namespace camera::macos
