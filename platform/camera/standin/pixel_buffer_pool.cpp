#include "pixel_buffer_pool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace camera::standin {
namespace {

constexpr size_t kAlignment = 64;

size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// Frame memory, its pages faulted in at once: a pool buffer is made on the
// frame path, where one fault per page would cost the frame its deadline.
// Frames are large enough for transparent huge pages, which makes the
// faulting-in a handful of pages rather than thousands.
void* frameMemory(size_t bytes) {
  constexpr size_t kHugePage = size_t{2} << 20;
  const bool huge = bytes >= kHugePage;
  const size_t alignment = huge ? kHugePage : kAlignment;
  const size_t size = roundUp(bytes, alignment);
  void* memory = std::aligned_alloc(alignment, size);
  if (memory == nullptr) return nullptr;
  // Advice only: without it the pages fault in as they are first written.
#ifdef MADV_HUGEPAGE
  if (huge) madvise(memory, size, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(memory) + page - 1) / page * page;
  const uintptr_t last = (reinterpret_cast<uintptr_t>(memory) + size) / page * page;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
  return memory;
}

}  // namespace

// ---------------------------------------------------------------------------
// MemoryPixelBuffer

MemoryPixelBuffer::MemoryPixelBuffer(void* memory, size_t width, size_t height, size_t bytesPerRow,
                                     uint32_t pixelFormat)
    : memory_(memory), width_(width), height_(height), bytesPerRow_(bytesPerRow), pixelFormat_(pixelFormat) {}

MemoryPixelBuffer::~MemoryPixelBuffer() { std::free(memory_); }

PixelBufferStatus MemoryPixelBuffer::lockBaseAddress(uint64_t /*flags*/) {
  locks_.fetch_add(1, std::memory_order_acq_rel);
  return kCVReturnSuccess;
}

PixelBufferStatus MemoryPixelBuffer::unlockBaseAddress(uint64_t /*flags*/) {
  int held = locks_.load(std::memory_order_acquire);
  while (held > 0) {
    if (locks_.compare_exchange_weak(held, held - 1, std::memory_order_acq_rel)) return kCVReturnSuccess;
  }
  return kCVReturnInvalidArgument;
}

void* MemoryPixelBuffer::baseAddress() const {
  return locks_.load(std::memory_order_acquire) > 0 ? memory_ : nullptr;
}

// ---------------------------------------------------------------------------
// MemoryPixelBufferPool

struct MemoryPixelBufferPool::State {
  std::mutex mutex;
  std::vector<std::unique_ptr<MemoryPixelBuffer>> free;
  size_t inUse = 0;
  uint64_t refusals = 0;
  uint64_t allocationFailures = 0;

  // The deleter of every buffer handed out: the buffer goes back to the
  // free list, kept alive by the state even if the pool is gone.
  static PixelBufferRef handOut(const std::shared_ptr<State>& state, std::unique_ptr<MemoryPixelBuffer> buffer) {
    return PixelBufferRef(buffer.release(), [state](PixelBuffer* returned) {
      std::unique_ptr<MemoryPixelBuffer> back(static_cast<MemoryPixelBuffer*>(returned));
      std::lock_guard lock(state->mutex);
      state->inUse -= 1;
      state->free.push_back(std::move(back));
    });
  }
};

MemoryPixelBufferPool::MemoryPixelBufferPool(const PixelBufferAttributes& attributes, Allocator allocator)
    : attributes_(attributes),
      bytesPerRow_(roundUp(static_cast<size_t>(attributes.width) * 4, kAlignment)),
      allocator_(allocator ? std::move(allocator) : Allocator(frameMemory)),
      state_(std::make_shared<State>()) {}

MemoryPixelBufferPool::Made MemoryPixelBufferPool::create(const PixelBufferAttributes& attributes,
                                                          Allocator allocator) {
  if (attributes.pixelFormat != kPixelFormat32BGRA) return {kCVReturnInvalidPixelFormat, nullptr};
  if (attributes.width <= 0 || attributes.height <= 0) return {kCVReturnInvalidArgument, nullptr};
  return {kCVReturnSuccess,
          std::shared_ptr<MemoryPixelBufferPool>(new MemoryPixelBufferPool(attributes, std::move(allocator)))};
}

PixelBufferResult MemoryPixelBufferPool::createPixelBuffer(const PixelBufferAuxAttributes& aux) {
  std::unique_ptr<MemoryPixelBuffer> buffer;
  {
    std::lock_guard lock(state_->mutex);
    if (aux.allocationThreshold > 0 && state_->inUse >= aux.allocationThreshold) {
      state_->refusals += 1;
      return {kCVReturnWouldExceedAllocationThreshold, nullptr};
    }
    if (!state_->free.empty()) {
      buffer = std::move(state_->free.back());
      state_->free.pop_back();
    }
    // Counted now, so that concurrent requests see the threshold reached
    // while this one allocates.
    state_->inUse += 1;
  }
  if (!buffer) {
    const size_t height = static_cast<size_t>(attributes_.height);
    void* memory = allocator_(bytesPerRow_ * height);
    if (memory != nullptr) {
      buffer.reset(new (std::nothrow) MemoryPixelBuffer(memory, static_cast<size_t>(attributes_.width), height,
                                                        bytesPerRow_, attributes_.pixelFormat));
      if (!buffer) std::free(memory);
    }
    if (!buffer) {
      std::lock_guard lock(state_->mutex);
      state_->inUse -= 1;
      state_->allocationFailures += 1;
      return {kCVReturnPoolAllocationFailed, nullptr};
    }
  }
  return {kCVReturnSuccess, State::handOut(state_, std::move(buffer))};
}

MemoryPixelBufferPool::Counts MemoryPixelBufferPool::counts() const {
  std::lock_guard lock(state_->mutex);
  return Counts{state_->inUse, state_->inUse + state_->free.size(), state_->refusals, state_->allocationFailures};
}

}  // namespace camera::standin
