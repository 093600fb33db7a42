/*
 * Simulates host applications that feed the camera. Each named client has a producer with its own
 * serial queue and, while its rate is above zero, a timer whose ticks call queueOne. A tick takes
 * a pooled buffer, stamps its first bytes, wraps it as a sample and enqueues it on the client.
 * readHostStamp recovers the stamp from a buffer, so a frame can be matched to its sender. The
 * mutex guards the producer map and timers.
 */
#include "host_application.h"

#include <cstring>

#include "CameraConstants.h"
#include "host_clock.h"

namespace lensbridge::sim {
namespace {

using camera::standin::hostTimeNanoseconds;

constexpr uint32_t kStampMagic = 0x54534856;  // "VHST"

struct StampBytes {
  uint32_t magic;
  uint32_t clientIndex;
  uint64_t sequenceNumber;
  uint64_t presentationNs;
};

// Colours of the host's picture, one per client, as B, G, R.
constexpr uint8_t kClientColours[][3] = {{40, 140, 30}, {160, 60, 20}, {30, 60, 170}, {130, 130, 20}};

}  // namespace

std::optional<HostStamp> readHostStamp(camera::PixelBuffer& buffer) {
  // The stamp takes 24 bytes and must fit in the first row, at 4 bytes a pixel, so a width of 6 is
  // the least accepted. Row padding then never matters.
  if (buffer.width() * 4 < sizeof(StampBytes) || buffer.height() == 0) return std::nullopt;
  if (buffer.lockBaseAddress(0) != camera::kCVReturnSuccess) return std::nullopt;
  StampBytes stamp{};
  const void* memory = buffer.baseAddress();
  if (memory != nullptr) std::memcpy(&stamp, memory, sizeof stamp);
  buffer.unlockBaseAddress(0);
  // Checked only after the unlock, so every path that locked the buffer also unlocks it.
  if (memory == nullptr || stamp.magic != kStampMagic) return std::nullopt;
  return HostStamp{stamp.clientIndex, stamp.sequenceNumber, stamp.presentationNs};
}

HostApplication::HostApplication(camera::standin::StandinFramework& framework, OnQueued onQueued)
    : framework_(framework), onQueued_(std::move(onQueued)) {
  // Buffers and format description use the same size and pixel format constants, so each sample
  // agrees with its description.
  pool_ = camera::standin::MemoryPixelBufferPool::create(
              {kCameraFrameWidth, kCameraFrameHeight, kCameraPixelFormat, true})
              .pool;
  format_ = framework_.createVideoFormatDescription(kCameraPixelFormat, kCameraFrameWidth, kCameraFrameHeight).object;
}

HostApplication::~HostApplication() {
  // Takes and releases the mutex itself, so it must run before the lock below.
  stop();
  std::lock_guard lock(mutex_);
  for (auto& [name, producer] : producers_) producer->queue->shutdown();
}

std::shared_ptr<HostClient> HostApplication::client(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto& producer = producers_[name];
  if (!producer) {
    producer = std::make_unique<Producer>();
    // The lookup above has already inserted the entry, so the size counts it: the first client
    // gets index 1, not 0.
    producer->client = std::make_shared<HostClient>(name, static_cast<uint32_t>(producers_.size()));
    producer->queue = camera::standin::SerialQueue::create("host." + name);
  }
  return producer->client;
}

void HostApplication::setRate(const std::string& name, double rate) {
  // Makes the producer if it is new. It locks the mutex itself, hence the call before the lock
  // here.
  client(name);
  std::lock_guard lock(mutex_);
  Producer& producer = *producers_[name];
  if (producer.timer) {
    producer.timer->cancel();
    producer.timer.reset();
  }
  // A rate of zero or less just leaves the producer without a timer.
  if (rate <= 0) return;
  producer.timer = producer.queue->makeTimer();
  // The producer lives on the heap, so this pointer stays valid when the map grows.
  Producer* self = &producer;
  producer.timer->setEventHandler([this, self] { queueOne(*self); });
  // The interval is in seconds: a rate of 50 gives 0.02.
  producer.timer->schedule(1.0 / rate, 0.0);
  producer.timer->resume();
}

void HostApplication::stop() {
  std::lock_guard lock(mutex_);
  for (auto& [name, producer] : producers_) {
    if (producer->timer) producer->timer->cancel();
    producer->timer.reset();
    // Passes through the producer's serial queue behind any tick already running, so that tick has
    // ended when this returns. queueOne does not take the mutex held here.
    producer->queue->sync([] {});
  }
}

void HostApplication::paint(camera::PixelBuffer& buffer, uint32_t clientIndex) {
  // A fresh buffer gets the client's picture once: horizontal bands of its
  // colour; the pool hands the same buffers out again with it in place.
  auto* memory = static_cast<uint8_t*>(buffer.baseAddress());
  // The index wraps round the table: client 1 gets the second colour, client 4 the first.
  const uint8_t* colour = kClientColours[clientIndex % std::size(kClientColours)];
  for (size_t y = 0; y < buffer.height(); ++y) {
    uint8_t* row = memory + y * buffer.bytesPerRow();
    // Bands are 90 rows high: rows 0 to 89 use shade 128, rows 90 to 179 use 255. For client 1 a
    // blue of 160 becomes 80 in the dark band and stays 160 in the bright one.
    const uint8_t shade = static_cast<uint8_t>(128 + 127 * ((y / 90) % 2));
    for (size_t x = 0; x < buffer.width(); ++x) {
      row[x * 4 + 0] = static_cast<uint8_t>(colour[0] * shade / 255);
      row[x * 4 + 1] = static_cast<uint8_t>(colour[1] * shade / 255);
      row[x * 4 + 2] = static_cast<uint8_t>(colour[2] * shade / 255);
      row[x * 4 + 3] = 255;
    }
  }
}

void HostApplication::queueOne(Producer& producer) {
  auto made = pool_->createPixelBuffer({0});
  if (!made.buffer) return;
  camera::PixelBuffer& buffer = *made.buffer;
  // The number is used up even if a later step fails, so gaps can appear; a failed buffer request
  // above uses none.
  const HostStamp stamp{producer.client->index(), producer.nextSequence++, hostTimeNanoseconds()};
  if (buffer.lockBaseAddress(0) != camera::kCVReturnSuccess) return;
  auto* memory = static_cast<uint8_t*>(buffer.baseAddress());
  StampBytes bytes{};
  std::memcpy(&bytes, memory, sizeof bytes);
  // The magic marks a buffer painted on an earlier round, so only its stamp is rewritten. Painting
  // must come before the stamp is written, as it covers the first row too.
  if (bytes.magic != kStampMagic) paint(buffer, stamp.clientIndex);
  bytes = StampBytes{kStampMagic, stamp.clientIndex, stamp.sequenceNumber, stamp.presentationNs};
  std::memcpy(memory, &bytes, sizeof bytes);
  buffer.unlockBaseAddress(0);

  // Carries the same time as the stamp, so the two can be compared.
  const camera::SampleTimingInfo timing{
      {}, camera::makeMediaTime(static_cast<int64_t>(stamp.presentationNs), camera::standin::kHostTimeScale), {}};
  auto sample = framework_.createSampleBufferForImageBuffer(made.buffer, format_, timing);
  if (!sample.buffer) return;
  // Runs before the enqueue, so the observer learns of a frame before the client holds it.
  if (onQueued_) onQueued_(*producer.client, sample.buffer, stamp);
  // Counts every sample offered, including those for which enqueue then returns true and replaced_
  // rises as well.
  queued_.fetch_add(1, std::memory_order_relaxed);
  if (producer.client->enqueue(sample.buffer, stamp.sequenceNumber)) {
    replaced_.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace lensbridge::sim
