// One run of the camera against the stand-in framework: starts the camera
// from a bundle, plays a script of client and host actions in real time, and
// reports what camera clients received as JSON lines.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PelloCameraProviderSource.h"
#include "host_application.h"
#include "output_stream.h"
#include "script.h"
#include "standin_platform.h"

namespace lensbridge::sim {

struct SimulationOptions {
  std::string bundleDirectory;
  std::string snapshotPath;  // empty: no snapshot
  bool quiet = false;
};

// A camera client of the source stream; counts what reaches it.
class CameraClient final : public camera::standin::StreamClient {
 public:
  using StreamClient::StreamClient;
  void didReceive(const camera::SampleBufferRef& /*buffer*/, uint64_t /*hostTimeNs*/) const override {
    received_.fetch_add(1, std::memory_order_relaxed);
  }
  uint64_t received() const { return received_.load(std::memory_order_relaxed); }

 private:
  mutable std::atomic<uint64_t> received_{0};
};

class Simulation final : public camera::standin::FrameworkObserver {
 public:
  explicit Simulation(SimulationOptions options);
  ~Simulation() override;

  // Starts the camera (a bad bundle stops the process fatally, as the
  // camera does), plays the events and prints the summary. Returns the exit
  // status.
  int run(const std::vector<ScriptEvent>& events);

  // FrameworkObserver, called on the camera's queues.
  void didSend(const camera::standin::StandinStream& stream, const camera::SampleBufferRef& buffer,
               uint64_t hostTimeNs) override;
  void didAcknowledge(const camera::standin::StandinStream& stream, const camera::ScheduledOutput& output) override;

 private:
  enum class FrameKind { placeholder, relay };
  struct HostFrame {
    const camera::SampleBuffer* object;  // identity of the buffer the host queued
    const HostClient* client;            // who queued it (host clients live as long as the run)
  };

  void startCamera();
  void play(const ScriptEvent& event);
  void log(std::string_view text);
  void onHostQueued(const HostClient& client, const camera::SampleBufferRef& buffer, const HostStamp& stamp);
  void onTimerQueueItem(uint64_t cpuNs);
  std::shared_ptr<CameraClient> cameraClient(const std::string& name);
  camera::standin::StandinStream* stream(camera::StreamDirection direction);
  std::string propertiesJson(Target target);
  // The summary's figures, taken when the run ends.
  std::string summaryJson();
  bool writeSnapshot(std::string& error);
  double secondsSinceStart(uint64_t hostNs) const;
  // Starts a new run of frame intervals (after a change of streaming state).
  void breakIntervals();

  const SimulationOptions options_;
  camera::standin::StandinPlatform platform_;
  camera::Platform cameraPlatform_;  // the camera keeps a reference to it
  OutputStream out_;
  std::shared_ptr<PelloCameraProviderSource> camera_;
  std::unique_ptr<HostApplication> host_;
  uint64_t startNs_ = 0;
  std::thread::id timerThread_;

  std::map<std::string, std::shared_ptr<CameraClient>> cameraClients_;  // script thread only
  std::shared_ptr<HostClient> sinkAuthorized_;                          // script thread only
  // The client each sink start not yet stopped was for (null: none known);
  // a sink stop ends the latest.
  std::vector<std::shared_ptr<HostClient>> sinkStarts_;                 // script thread only

  // Set on the timer queue's thread by a placeholder send, read by the
  // work observer on the same thread.
  bool placeholderSentInItem_ = false;
  std::atomic<uint64_t> placeholderCpuNs_{0};
  // What the ticks that sent a placeholder cost: [0] the first frames of
  // the run, [1] every one after them (the steady state). Frames and CPU
  // counted by the work observer, bytes of pixel memory written by the send.
  static constexpr uint64_t kFirstPlaceholderFrames = 10;
  struct PlaceholderCost {
    std::atomic<uint64_t> frames{0};
    std::atomic<uint64_t> cpuNs{0};
    std::atomic<uint64_t> bytesWritten{0};
  };
  PlaceholderCost placeholderCost_[2];
  // Timer queue's thread only.
  uint64_t placeholderSends_ = 0;
  uint64_t bytesDrawnSeen_ = 0;
  bool placeholderItemIsSteady_ = false;

  std::mutex mutex_;  // guards everything below
  bool finished_ = false;
  uint64_t placeholderFrames_ = 0;
  uint64_t relayedFrames_ = 0;
  uint64_t acks_ = 0;
  uint64_t buffersCopied_ = 0;
  std::vector<double> intervalsUs_;
  std::vector<double> intervalsOfKindUs_[2];
  std::vector<double> relayLatencyUs_;
  std::optional<FrameKind> lastKind_;
  uint64_t lastFrameNs_ = 0;
  std::map<std::pair<uint32_t, uint64_t>, HostFrame> hostFrames_;  // queued, not yet relayed
  camera::SampleBufferRef snapshot_;
  bool snapshotWritten_ = false;
  std::string summary_;  // made when the run ends
};

}  // namespace lensbridge::sim
