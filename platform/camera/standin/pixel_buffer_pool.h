// Pixel buffers in plain process memory, and a pool that reuses them.
//
// A pool buffer goes back to its pool's free list when its last reference is
// dropped, and a later request hands it out again; its memory is never
// copied. The allocation threshold behaves as CoreVideo's: a request made
// while as many of the pool's buffers are in use as the threshold allows
// fails with kCVReturnWouldExceedAllocationThreshold and makes nothing. A
// buffer whose memory cannot be allocated fails the request with
// kCVReturnPoolAllocationFailed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "camera/Media.h"

namespace camera::standin {

inline constexpr uint32_t kPixelFormat32BGRA = 0x42475241;  // 'BGRA'
inline constexpr PixelBufferStatus kCVReturnInvalidArgument = -6661;
inline constexpr PixelBufferStatus kCVReturnInvalidPixelFormat = -6680;

// A pixel buffer of 32-bit pixels over memory it owns (released with
// std::free). The memory is reachable only between lockBaseAddress and
// unlockBaseAddress.
class MemoryPixelBuffer final : public PixelBuffer {
 public:
  MemoryPixelBuffer(void* memory, size_t width, size_t height, size_t bytesPerRow,
                    uint32_t pixelFormat);
  ~MemoryPixelBuffer() override;
  MemoryPixelBuffer(const MemoryPixelBuffer&) = delete;
  MemoryPixelBuffer& operator=(const MemoryPixelBuffer&) = delete;

  PixelBufferStatus lockBaseAddress(uint64_t flags) override;
  // kCVReturnInvalidArgument when the buffer is not locked.
  PixelBufferStatus unlockBaseAddress(uint64_t flags) override;
  // Null while the buffer is not locked.
  void* baseAddress() const override;
  size_t width() const override { return width_; }
  size_t height() const override { return height_; }
  size_t bytesPerRow() const override { return bytesPerRow_; }
  // Kept with the buffer while it is in the pool, unless the pool was made
  // to drop tags on reuse.
  uint64_t contentTag() const override { return tag_.load(std::memory_order_acquire); }
  void setContentTag(uint64_t tag) override { tag_.store(tag, std::memory_order_release); }
  uint32_t pixelFormat() const { return pixelFormat_; }

 private:
  void* const memory_;
  const size_t width_;
  const size_t height_;
  const size_t bytesPerRow_;
  const uint32_t pixelFormat_;
  std::atomic<int> locks_{0};
  std::atomic<uint64_t> tag_{0};
};

class MemoryPixelBufferPool final : public PixelBufferPool {
 public:
  // Memory for one buffer, from the malloc family (it is released with
  // std::free), or null when there is none.
  using Allocator = std::function<void*(size_t bytes)>;

  struct Made {
    PixelBufferStatus status = 0;
    std::shared_ptr<MemoryPixelBufferPool> pool;  // empty unless status is 0
  };
  // Only 32-bit BGRA with a positive size is supported. `allocator`: empty
  // for 64-byte aligned heap memory.
  static Made create(const PixelBufferAttributes& attributes, Allocator allocator = {});

  PixelBufferResult createPixelBuffer(const PixelBufferAuxAttributes& aux) override;

  struct Counts {
    size_t inUse = 0;       // handed out and not yet back
    size_t allocated = 0;   // buffers that exist (in use or free)
    uint64_t refusals = 0;  // requests refused by the threshold
    uint64_t allocationFailures = 0;
  };
  Counts counts() const;

 private:
  struct State;
  MemoryPixelBufferPool(const PixelBufferAttributes& attributes, Allocator allocator);

  const PixelBufferAttributes attributes_;
  const size_t bytesPerRow_;
  const Allocator allocator_;
  std::shared_ptr<State> state_;  // shared with the buffers out of the pool
};

}  // namespace camera::standin
