// One 1920 × 1080 BGRA frame: a plain memcpy of it, and the stand-in's
// placeholder drawing into a pooled buffer (what a placeholder tick does
// besides stamping and sending).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <chrono>
#include <memory>
#include <thread>

#include "host_clock.h"

#include "pixel_buffer_pool.h"
#include "png_picture.h"

namespace {

constexpr size_t kWidth = 1920;
constexpr size_t kHeight = 1080;
constexpr size_t kFrameBytes = kWidth * kHeight * 4;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

std::unique_ptr<uint8_t, FreeDeleter> frameMemory(uint8_t fill) {
  auto* memory = static_cast<uint8_t*>(std::aligned_alloc(64, kFrameBytes));
  std::memset(memory, fill, kFrameBytes);
  return std::unique_ptr<uint8_t, FreeDeleter>(memory);
}

void BM_FrameMemcpy(benchmark::State& state) {
  auto from = frameMemory(0x5A);
  auto to = frameMemory(0);
  for (auto _ : state) {
    std::memcpy(to.get(), from.get(), kFrameBytes);
    benchmark::DoNotOptimize(to.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same copy made 60 times a second, as the camera's ticks make it, with
// the caches as the rest of the machine leaves them between frames; the
// thread's CPU time for the copy alone.
void BM_FrameMemcpyPaced(benchmark::State& state) {
  auto from = frameMemory(0x5A);
  auto to = frameMemory(0);
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
    const uint64_t before = camera::standin::threadCpuNanoseconds();
    std::memcpy(to.get(), from.get(), kFrameBytes);
    benchmark::DoNotOptimize(to.get());
    benchmark::ClobberMemory();
    state.SetIterationTime(static_cast<double>(camera::standin::threadCpuNanoseconds() - before) / 1e9);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_FrameMemcpyPaced)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(180);

void BM_PlaceholderDrawIntoPoolBuffer(benchmark::State& state) {
  camera::standin::RgbaImage picture{960, 540, std::vector<uint8_t>(960 * 540 * 4, 0x80)};
  camera::standin::PngPicture image(std::move(picture));
  image.prepare(kWidth, kHeight);
  auto pool = camera::standin::MemoryPixelBufferPool::create(
                  {static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight), camera::standin::kPixelFormat32BGRA, true})
                  .pool;
  for (auto _ : state) {
    auto buffer = pool->createPixelBuffer({5}).buffer;
    buffer->lockBaseAddress(0);
    const camera::PixelMemory memory{buffer->baseAddress(), buffer->width(), buffer->height(), buffer->bytesPerRow()};
    benchmark::DoNotOptimize(image.drawToFill(memory));
    buffer->unlockBaseAddress(0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_PlaceholderDrawIntoPoolBuffer)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
