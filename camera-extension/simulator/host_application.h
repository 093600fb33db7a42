// The host streaming application, as the simulator plays it: clients of the
// sink stream that queue 1920 × 1080 BGRA buffers at a steady rate, each
// stamped with the host clock when queued. A client's queue holds one
// buffer; a newer buffer replaces one not yet consumed.
//
// Each buffer carries a small stamp in its first pixels (which client, which
// sequence number, its presentation time) so that whoever receives it can
// tell a host buffer, and a copy of one, from any other picture.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "pixel_buffer_pool.h"
#include "standin_framework.h"

namespace lensbridge::sim {

struct HostStamp {
  uint32_t clientIndex = 0;
  uint64_t sequenceNumber = 0;
  uint64_t presentationNs = 0;
};

// The stamp in a buffer's first pixels, if it has one.
std::optional<HostStamp> readHostStamp(camera::PixelBuffer& buffer);

class HostClient final : public camera::standin::StreamClient {
 public:
  HostClient(std::string name, uint32_t index) : StreamClient(std::move(name)), index_(index) {}
  uint32_t index() const { return index_; }
  uint64_t acknowledgements() const { return acks_.load(std::memory_order_relaxed); }
  void didOutput(const camera::ScheduledOutput& /*output*/) const override {
    acks_.fetch_add(1, std::memory_order_relaxed);
  }

 private:
  const uint32_t index_;
  mutable std::atomic<uint64_t> acks_{0};
};

class HostApplication {
 public:
  // Called on the host's queue for each buffer queued, before it is queued.
  using OnQueued = std::function<void(const HostClient& client, const camera::SampleBufferRef& buffer,
                                      const HostStamp& stamp)>;

  HostApplication(camera::standin::StandinFramework& framework, OnQueued onQueued);
  ~HostApplication();

  // The client called `name`, made on first use.
  std::shared_ptr<HostClient> client(const std::string& name);
  // Queues a buffer `rate` times a second from now; 0 stops.
  void setRate(const std::string& name, double rate);
  // Stops every client's queuing and waits for a tick in progress to end.
  void stop();

  uint64_t buffersQueued() const { return queued_.load(std::memory_order_relaxed); }
  uint64_t buffersReplaced() const { return replaced_.load(std::memory_order_relaxed); }

 private:
  struct Producer {
    std::shared_ptr<HostClient> client;
    std::shared_ptr<camera::standin::SerialQueue> queue;
    std::shared_ptr<camera::standin::RepeatingTimer> timer;
    uint64_t nextSequence = 1;  // used on the producer's queue only
  };
  void queueOne(Producer& producer);
  void paint(camera::PixelBuffer& buffer, uint32_t clientIndex);

  camera::standin::StandinFramework& framework_;
  const OnQueued onQueued_;
  std::shared_ptr<camera::standin::MemoryPixelBufferPool> pool_;
  camera::VideoFormatDescriptionRef format_;
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Producer>> producers_;
  std::atomic<uint64_t> queued_{0};
  std::atomic<uint64_t> replaced_{0};
};

}  // namespace lensbridge::sim
