// The camera core on the stand-in framework with all its real threads: the
// callback queue, the timer queue, the reply queue and a host thread that
// queues buffers, all at once. Built in the sanitizer builds too, where
// ThreadSanitizer watches the fields the queues share.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "CameraConstants.h"
#include "HostTime.h"
#include "PelloCameraProviderSource.h"
#include "StartUp.h"
#include "pixel_buffer_pool.h"
#include "standin_platform.h"

namespace lensbridge {
namespace {

using namespace std::chrono_literals;
namespace standin = camera::standin;

template <typename Pred>
bool waitFor(Pred done, std::chrono::milliseconds limit = 10s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Counts what the source stream sends, telling the host's buffers apart by
// identity, and the acknowledgements.
class Watcher final : public standin::FrameworkObserver {
 public:
  void hostQueued(const camera::SampleBuffer* buffer) {
    std::lock_guard lock(mutex_);
    hostBuffers_.insert(buffer);
  }
  void didSend(const standin::StandinStream&, const camera::SampleBufferRef& buffer, uint64_t hostNs) override {
    std::lock_guard lock(mutex_);
    if (hostBuffers_.count(buffer.get())) {
      ++relayed;
      // A relayed frame goes out with its own presentation time, in whole
      // nanoseconds.
      if (lensbridge::hostTimeNanoseconds(buffer->presentationTimeStamp()) != hostNs) {
        ++wrongHostTime;
      }
    } else {
      ++placeholders;
    }
  }
  void didAcknowledge(const standin::StandinStream&, const camera::ScheduledOutput&) override { ++acks; }

  std::atomic<int> placeholders{0};
  std::atomic<int> relayed{0};
  std::atomic<int> wrongHostTime{0};
  std::atomic<int> acks{0};

 private:
  std::mutex mutex_;
  std::set<const camera::SampleBuffer*> hostBuffers_;
};

TEST(CameraOnStandinTest, PlaceholderRelayAndBackWithRealThreads) {
  standin::StandinPlatform services(LENSBRIDGE_TEST_BUNDLE);
  std::mutex logMutex;
  std::vector<std::string> logLines;
  services.log.setSink([&](std::string_view line) {
    std::lock_guard lock(logMutex);
    logLines.emplace_back(line);
  });
  Watcher watcher;
  services.framework.setObserver(&watcher);
  // As lensbridge-sim does: the picture's rendition at the frame size is made
  // while it loads, so that the timed waits below count frames, not the
  // resampling (seconds under the sanitizers on a busy machine).
  services.images.prepareRenditionsFor(kCameraFrameWidth, kCameraFrameHeight);
  camera::Platform platform = services.platform();
  auto camera = startUp(platform, readCameraConfiguration(services.bundle));
  auto& framework = services.framework;
  auto* source = framework.findStream(camera::StreamDirection::source);
  auto* sink = framework.findStream(camera::StreamDirection::sink);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(sink, nullptr);

  // Placeholders for a camera client.
  auto cam = std::make_shared<standin::StreamClient>("cam1");
  ASSERT_TRUE(framework.authorize(*source, cam));
  ASSERT_TRUE(framework.start(*source, cam));
  ASSERT_TRUE(waitFor([&] { return watcher.placeholders >= 5; }));

  // The host queues a buffer every 4 ms from a thread of its own.
  auto host = std::make_shared<standin::StreamClient>("host");
  auto hostPool = standin::MemoryPixelBufferPool::create(
                      {kCameraFrameWidth, kCameraFrameHeight, kCameraPixelFormat, false})
                      .pool;
  auto format = framework.createVideoFormatDescription(kCameraPixelFormat, kCameraFrameWidth, kCameraFrameHeight).object;
  std::atomic<bool> hostRunning{true};
  std::thread hostThread([&] {
    for (uint64_t seq = 1; hostRunning; ++seq) {
      auto pixels = hostPool->createPixelBuffer({0}).buffer;
      const camera::SampleTimingInfo timing{{}, services.clock.now(), {}};
      auto sample = framework.createSampleBufferForImageBuffer(pixels, format, timing).buffer;
      watcher.hostQueued(sample.get());
      host->enqueue(sample, seq);
      std::this_thread::sleep_for(4ms);
    }
  });

  // Property traffic on the callback queue from another thread meanwhile.
  std::thread prodder([&] {
    for (int i = 0; i < 20; ++i) {
      camera::StreamProperties index;
      index.activeFormatIndex = i % 3 - 1;
      framework.setStreamProperties(*sink, index);
      framework.queryStream(*source);
      std::this_thread::sleep_for(3ms);
    }
  });

  ASSERT_TRUE(framework.authorize(*sink, host));
  ASSERT_TRUE(framework.start(*sink, host));
  ASSERT_TRUE(waitFor([&] { return watcher.relayed >= 10; }));
  const int placeholdersWhileRelaying = watcher.placeholders;
  ASSERT_TRUE(framework.stop(*sink, host));
  ASSERT_TRUE(waitFor([&] { return watcher.placeholders >= placeholdersWhileRelaying + 5; }));
  prodder.join();

  // Last client gone: the placeholder timer is cancelled; nothing more comes
  // once a tick in progress has finished.
  ASSERT_TRUE(framework.stop(*source, cam));
  services.dispatch.queueNamed("timerQueue")->sync([] {});
  std::this_thread::sleep_for(50ms);
  const int sent = watcher.placeholders + watcher.relayed;
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(watcher.placeholders + watcher.relayed, sent);

  hostRunning = false;
  hostThread.join();
  EXPECT_EQ(watcher.wrongHostTime, 0);
  EXPECT_GE(watcher.acks, watcher.relayed.load());
  {
    std::lock_guard lock(logMutex);
    // Indexes of 1 and more were set (i % 3 - 1 == 1) and logged; nothing else.
    EXPECT_FALSE(logLines.empty());
    for (const auto& line : logLines) EXPECT_EQ(line, "Invalid index");
  }

  // No tear-down in the camera: stop its queues, then let it go.
  services.dispatch.shutdownQueues();
  framework.replyQueue()->sync([] {});
  services.framework.setObserver(nullptr);
}

// Checksums of the pixels of the first placeholder frames sent.
class PictureWatcher final : public standin::FrameworkObserver {
 public:
  static constexpr size_t kFrames = 8;
  void didSend(const standin::StandinStream&, const camera::SampleBufferRef& buffer, uint64_t) override {
    const auto* frame = dynamic_cast<const standin::FrameSampleBuffer*>(buffer.get());
    if (frame == nullptr) return;
    {
      std::lock_guard lock(mutex_);
      if (checksums_.size() >= kFrames) return;
    }
    camera::PixelBuffer& pixels = *frame->pixelBuffer();
    // FNV-1a over every row, eight bytes at a time (quick enough under the
    // sanitizers).
    uint64_t sum = 1469598103934665603ull;
    pixels.lockBaseAddress(0);
    const auto* memory = static_cast<const uint8_t*>(pixels.baseAddress());
    const size_t rowBytes = pixels.width() * 4;
    for (size_t y = 0; y < pixels.height(); ++y) {
      const uint8_t* row = memory + y * pixels.bytesPerRow();
      for (size_t x = 0; x + 8 <= rowBytes; x += 8) {
        uint64_t word = 0;
        std::memcpy(&word, row + x, 8);
        sum = (sum ^ word) * 1099511628211ull;
      }
    }
    pixels.unlockBaseAddress(0);
    std::lock_guard lock(mutex_);
    if (checksums_.size() < kFrames) checksums_.push_back(sum);
  }
  std::vector<uint64_t> checksums() {
    std::lock_guard lock(mutex_);
    return checksums_;
  }

 private:
  std::mutex mutex_;
  std::vector<uint64_t> checksums_;
};

TEST(CameraOnStandinTest, EveryPlaceholderFrameCarriesTheSamePicture) {
  // The pool hands its buffers out again and again; the picture is drawn
  // into each only once, and every frame still shows it whole.
  standin::StandinPlatform services(LENSBRIDGE_TEST_BUNDLE);
  PictureWatcher watcher;
  services.framework.setObserver(&watcher);
  camera::Platform platform = services.platform();
  auto camera = startUp(platform, readCameraConfiguration(services.bundle));
  auto& framework = services.framework;
  auto* source = framework.findStream(camera::StreamDirection::source);
  ASSERT_NE(source, nullptr);
  auto cam = std::make_shared<standin::StreamClient>("cam1");
  ASSERT_TRUE(framework.authorize(*source, cam));
  ASSERT_TRUE(framework.start(*source, cam));
  // The first frame makes the picture's rendition, slow under the sanitizers.
  EXPECT_TRUE(waitFor([&] { return watcher.checksums().size() >= PictureWatcher::kFrames; }, 60s));
  EXPECT_TRUE(framework.stop(*source, cam));
  // The camera's queues stop here: the watcher is never called again.
  services.dispatch.shutdownQueues();
  services.framework.setObserver(nullptr);

  const auto sums = watcher.checksums();
  ASSERT_EQ(sums.size(), PictureWatcher::kFrames);
  for (size_t i = 1; i < sums.size(); ++i) EXPECT_EQ(sums[i], sums[0]) << "frame " << i;
  // And not an empty picture: a black frame sums differently.
  auto pool = standin::MemoryPixelBufferPool::create(
                  {kCameraFrameWidth, kCameraFrameHeight, kCameraPixelFormat, false})
                  .pool;
  auto black = pool->createPixelBuffer({0}).buffer;
  black->lockBaseAddress(0);
  std::memset(black->baseAddress(), 0, black->bytesPerRow() * black->height());
  black->unlockBaseAddress(0);
  PictureWatcher reference;
  auto format = framework.createVideoFormatDescription(kCameraPixelFormat, kCameraFrameWidth, kCameraFrameHeight).object;
  reference.didSend(*source, framework.createSampleBufferForImageBuffer(black, format, {}).buffer, 0);
  ASSERT_EQ(reference.checksums().size(), 1u);
  EXPECT_NE(reference.checksums()[0], sums[0]);
  framework.replyQueue()->sync([] {});
}

}  // namespace
}  // namespace lensbridge
