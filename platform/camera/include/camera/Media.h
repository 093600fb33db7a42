#pragma once
// Pixel memory, pixel buffers and their pool, video format descriptions,
// stream formats and sample buffers.
//
// Every object here is reference counted through std::shared_ptr; the
// framework and the camera pass them by reference and never copy pixels.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "camera/MediaTime.h"

namespace camera {

// Status codes of pixel buffers and pools (the CVReturn numbering).
using PixelBufferStatus = int32_t;
inline constexpr PixelBufferStatus kCVReturnSuccess = 0;
inline constexpr PixelBufferStatus kCVReturnWouldExceedAllocationThreshold = -6689;
inline constexpr PixelBufferStatus kCVReturnPoolAllocationFailed = -6690;

// Status of the sample-buffer and format-description factories (0 = success).
using MediaStatus = int32_t;
inline constexpr MediaStatus kMediaNoErr = 0;

// What a video format description says about every frame.
class VideoFormatDescription {
 public:
  virtual ~VideoFormatDescription() = default;
  virtual uint32_t mediaSubType() const = 0;  // the pixel format code
};
using VideoFormatDescriptionRef = std::shared_ptr<const VideoFormatDescription>;

// One format a stream offers: a video format and its frame-duration range.
class StreamFormat {
 public:
  virtual ~StreamFormat() = default;
};
using StreamFormatRef = std::shared_ptr<const StreamFormat>;

// Writable memory of one locked pixel buffer.
struct PixelMemory {
  void* baseAddress = nullptr;
  size_t width = 0;
  size_t height = 0;
  size_t bytesPerRow = 0;
};

// A buffer of pixels. Its memory may only be touched between lock and
// unlock. A pooled buffer returns to its pool when its last reference goes.
//
// A buffer can carry a content tag: a nonzero number its writer attaches to
// say what the pixels hold, so that a later user of the same buffer can skip
// redrawing them. 0 means nothing is known. Whoever writes the pixels clears
// the tag first and sets it once they are complete; a pool may drop tags
// when it hands a buffer out again, so a missing tag only costs a redraw.
class PixelBuffer {
 public:
  virtual ~PixelBuffer() = default;
  virtual uint64_t contentTag() const = 0;
  virtual void setContentTag(uint64_t tag) = 0;
  virtual PixelBufferStatus lockBaseAddress(uint64_t flags) = 0;
  virtual PixelBufferStatus unlockBaseAddress(uint64_t flags) = 0;
  virtual void* baseAddress() const = 0;  // valid only while locked
  virtual size_t width() const = 0;
  virtual size_t height() const = 0;
  virtual size_t bytesPerRow() const = 0;
};
using PixelBufferRef = std::shared_ptr<PixelBuffer>;

// Attributes of every buffer a pool makes.
struct PixelBufferAttributes {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t pixelFormat = 0;
  bool ioSurfaceBacked = false;  // ask for buffers that can be shared between processes
};

// Attributes passed with one buffer request.
struct PixelBufferAuxAttributes {
  // The pool makes no new buffer once this many of its buffers are in use:
  // the request then fails with kCVReturnWouldExceedAllocationThreshold.
  uint32_t allocationThreshold = 0;
};

struct PixelBufferResult {
  PixelBufferStatus status = kCVReturnSuccess;
  PixelBufferRef buffer;  // empty unless the request succeeded
};

class PixelBufferPool {
 public:
  virtual ~PixelBufferPool() = default;
  // May be called on any thread.
  virtual PixelBufferResult createPixelBuffer(const PixelBufferAuxAttributes& aux) = 0;
};
using PixelBufferPoolRef = std::shared_ptr<PixelBufferPool>;

// A sample buffer: one frame over a pixel buffer, with its timing.
class SampleBuffer {
 public:
  virtual ~SampleBuffer() = default;
  virtual MediaTime presentationTimeStamp() const = 0;
};
using SampleBufferRef = std::shared_ptr<const SampleBuffer>;

struct SampleBufferResult {
  MediaStatus status = kMediaNoErr;
  SampleBufferRef buffer;  // empty unless status is kMediaNoErr
};

}  // namespace camera
