/*
 * Checks a pixel buffer pool that hands out reference-counted buffers, limits how many are in use,
 * and takes a buffer back when its last reference goes. Tests get a pool from one helper and ask
 * it for buffers with a threshold. They then compare the returned status and buffer with the
 * pool's own counts. Pixel memory can be reached only between lock and unlock, so tests that look
 * at addresses lock first. Most tests let a buffer go by closing a scope, because dropping the
 * reference is what returns it.
 */
#include "pixel_buffer_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace camera::standin {
namespace {

const PixelBufferAttributes kFrame{1920, 1080, kPixelFormat32BGRA, true};

// An empty allocator leaves the choice of memory to the pool; the failure test passes its own.
// EXPECT is used because ASSERT cannot be used in a function that returns a value.
std::shared_ptr<MemoryPixelBufferPool> makePool(MemoryPixelBufferPool::Allocator allocator = {}) {
  auto made = MemoryPixelBufferPool::create(kFrame, std::move(allocator));
  EXPECT_EQ(made.status, kCVReturnSuccess);
  return made.pool;
}

TEST(PixelBufferPoolTest, RefusesUnsupportedAttributes) {
  struct Case {
    PixelBufferAttributes attributes;
    PixelBufferStatus status;
  };
  const Case cases[] = {
      {{1920, 1080, 0x32767579 /* '2vuy' */, true}, kCVReturnInvalidPixelFormat},
      {{0, 1080, kPixelFormat32BGRA, true}, kCVReturnInvalidArgument},
      {{1920, -1, kPixelFormat32BGRA, true}, kCVReturnInvalidArgument},
  };
  for (const auto& c : cases) {
    auto made = MemoryPixelBufferPool::create(c.attributes);
    EXPECT_EQ(made.status, c.status);
    EXPECT_EQ(made.pool, nullptr);
  }
}

TEST(PixelBufferPoolTest, BuffersHaveTheFrameGeometry) {
  auto pool = makePool();
  auto result = pool->createPixelBuffer({5});
  ASSERT_EQ(result.status, kCVReturnSuccess);
  ASSERT_TRUE(result.buffer);
  EXPECT_EQ(result.buffer->width(), 1920u);
  EXPECT_EQ(result.buffer->height(), 1080u);
  // A row may be longer than its 1920 * 4 = 7680 bytes of pixels, so code that walks the memory
  // must step by bytesPerRow(), not by the width.
  EXPECT_GE(result.buffer->bytesPerRow(), 1920u * 4);
}

TEST(PixelBufferPoolTest, ThresholdCountsBuffersInUse) {
  // (threshold, buffers already held) -> status of the next request
  struct Case {
    uint32_t threshold;
    int held;
    PixelBufferStatus status;
  };
  const Case cases[] = {
      {5, 0, kCVReturnSuccess},
      {5, 4, kCVReturnSuccess},
      {5, 5, kCVReturnWouldExceedAllocationThreshold},
      {1, 1, kCVReturnWouldExceedAllocationThreshold},
      {0, 8, kCVReturnSuccess},  // no threshold
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << ", held " << c.held);
    auto pool = makePool();
    // The references kept here are what makes the buffers count as in use; dropping one would
    // lower the count before the request under test.
    std::vector<PixelBufferRef> held;
    // Threshold 0 sets no limit, so preparing the case cannot itself be refused, even with 8
    // buffers held.
    for (int i = 0; i < c.held; ++i) held.push_back(pool->createPixelBuffer({0}).buffer);
    auto result = pool->createPixelBuffer({c.threshold});
    EXPECT_EQ(result.status, c.status);
    // With threshold 5 and 4 held the request succeeds and 5 are in use; with 5 held it is refused
    // and the count stays at 5.
    EXPECT_EQ(result.buffer != nullptr, c.status == kCVReturnSuccess);
    // A refusal makes nothing.
    EXPECT_EQ(pool->counts().inUse, static_cast<size_t>(c.held) + (result.buffer ? 1 : 0));
  }
}

TEST(PixelBufferPoolTest, ReturnedBufferIsHandedOutAgainWithoutANewAllocation) {
  auto pool = makePool();
  // Kept only to compare addresses; it is not dereferenced once the buffer has gone back.
  void* first = nullptr;
  {
    auto buffer = pool->createPixelBuffer({5}).buffer;
    buffer->lockBaseAddress(0);
    first = buffer->baseAddress();
    buffer->unlockBaseAddress(0);
  }
  EXPECT_EQ(pool->counts().inUse, 0u);
  auto again = pool->createPixelBuffer({5}).buffer;
  again->lockBaseAddress(0);
  EXPECT_EQ(again->baseAddress(), first);
  again->unlockBaseAddress(0);
  EXPECT_EQ(pool->counts().allocated, 1u);
}

TEST(PixelBufferPoolTest, ContentTagStaysWithTheBufferThroughThePool) {
  auto pool = makePool();
  {
    auto buffer = pool->createPixelBuffer({5}).buffer;
    EXPECT_EQ(buffer->contentTag(), 0u) << "a new buffer holds nothing known";
    buffer->setContentTag(42);
  }
  auto again = pool->createPixelBuffer({5}).buffer;
  // The tag survives the return to the pool, so whoever gets a reused buffer can tell what it
  // still contains.
  EXPECT_EQ(again->contentTag(), 42u);
  EXPECT_EQ(pool->counts().allocated, 1u);
}

TEST(PixelBufferPoolTest, FailedAllocationReportsPoolAllocationFailed) {
  // The allocator captures this flag by reference, so it is declared before the pool and outlives
  // it.
  std::atomic<bool> failing{true};
  auto pool = makePool([&](size_t bytes) -> void* { return failing ? nullptr : std::malloc(bytes); });
  auto refused = pool->createPixelBuffer({5});
  EXPECT_EQ(refused.status, kCVReturnPoolAllocationFailed);
  EXPECT_EQ(refused.buffer, nullptr);
  EXPECT_EQ(pool->counts().inUse, 0u);  // the failed request holds no slot
  EXPECT_EQ(pool->counts().allocationFailures, 1u);
  failing = false;
  // One failure does not spoil the pool: the next request calls the allocator again and succeeds.
  EXPECT_EQ(pool->createPixelBuffer({5}).status, kCVReturnSuccess);
}

// Locks are counted: after two locks the address stays valid through the first unlock and becomes
// null at the second. An unlock without a lock is refused.
TEST(PixelBufferPoolTest, MemoryIsReachableOnlyWhileLocked) {
  auto buffer = makePool()->createPixelBuffer({5}).buffer;
  EXPECT_EQ(buffer->baseAddress(), nullptr);
  EXPECT_EQ(buffer->unlockBaseAddress(0), kCVReturnInvalidArgument);
  ASSERT_EQ(buffer->lockBaseAddress(0), kCVReturnSuccess);
  ASSERT_EQ(buffer->lockBaseAddress(0), kCVReturnSuccess);
  EXPECT_NE(buffer->baseAddress(), nullptr);
  EXPECT_EQ(buffer->unlockBaseAddress(0), kCVReturnSuccess);
  EXPECT_NE(buffer->baseAddress(), nullptr);  // still locked once
  EXPECT_EQ(buffer->unlockBaseAddress(0), kCVReturnSuccess);
  EXPECT_EQ(buffer->baseAddress(), nullptr);
}

TEST(PixelBufferPoolTest, BufferOutlivesItsPool) {
  PixelBufferRef buffer;
  {
    auto pool = makePool();
    buffer = pool->createPixelBuffer({5}).buffer;
  }
  ASSERT_EQ(buffer->lockBaseAddress(0), kCVReturnSuccess);
  // Writing through the address, not just reading the pointer, makes use of the memory after the
  // pool's last outside reference is gone.
  static_cast<uint8_t*>(buffer->baseAddress())[0] = 1;
  buffer->unlockBaseAddress(0);
  buffer.reset();  // back to the pool's state, then freed with it
}

TEST(PixelBufferPoolTest, ConcurrentRequestsNeverPassTheThreshold) {
  auto pool = makePool();
  std::atomic<int> maxSeen{0};
  std::atomic<int> holding{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        auto result = pool->createPixelBuffer({3});
        if (!result.buffer) continue;
        // Counted after the buffer is obtained and taken back before it is released, so this
        // number never exceeds the buffers really in use. A value above 3 would therefore prove
        // that the pool let too many out.
        const int now = ++holding;
        int seen = maxSeen.load();
        // Raises the maximum without a lock: a failed exchange reloads `seen`, and the loop ends
        // once another thread has stored an equal or higher value.
        while (now > seen && !maxSeen.compare_exchange_weak(seen, now)) {
        }
        --holding;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_LE(maxSeen.load(), 3);
  EXPECT_LE(pool->counts().allocated, 3u);
  EXPECT_EQ(pool->counts().inUse, 0u);
}

}  // namespace
}  // namespace camera::standin
