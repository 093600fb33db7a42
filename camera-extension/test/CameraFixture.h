#pragma once
// A camera started from a valid bundle over the recording fakes, with
// shortcuts to the objects the tests drive.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "FakePlatform.h"
#include "PelloCameraDeviceSource.h"
#include "PelloCameraProviderSource.h"
#include "PelloCameraStreamSink.h"
#include "PelloCameraStreamSource.h"
#include "StartUp.h"

namespace lensbridge::testing {

inline constexpr double kPlaceholderInterval = 1.0 / 60;
inline constexpr double kConsumeInterval = 1.0 / 180;

class Camera {
 public:
  Camera() {
    configureValidBundle(fake);
    providerSource = startUp(fake.platform(), readCameraConfiguration(fake));
  }

  PelloCameraDeviceSource& deviceSource() { return *providerSource->deviceSource; }
  FakeStream& sourceStream() { return *fake.streams.at(0); }
  FakeStream& sinkStream() { return *fake.streams.at(1); }
  PelloCameraStreamSource& streamSource() { return deviceSource().streamSource(); }
  PelloCameraStreamSink& streamSink() { return deviceSource().streamSink(); }

  // Live timers with the given interval.
  std::vector<std::shared_ptr<FakeTimer>> liveTimers(double interval) const {
    std::vector<std::shared_ptr<FakeTimer>> live;
    for (const auto& timer : fake.timers()) {
      if (timer->live() && std::abs(timer->interval() - interval) < 1e-12) live.push_back(timer);
    }
    return live;
  }
  // Fires the live timers of that interval once; how many fired.
  size_t tick(double interval) {
    size_t fired = 0;
    for (const auto& timer : liveTimers(interval)) fired += timer->fire() ? 1 : 0;
    return fired;
  }
  size_t placeholderTick() { return tick(kPlaceholderInterval); }
  size_t consumeTick() { return tick(kConsumeInterval); }

  // A sink client authorised and the sink stream started for it.
  void startSink(const camera::ClientRef& client) {
    streamSink().authorizedToStartStream(client);
    streamSink().startStream();
  }

  FakePlatform fake;  // outlives the camera
  std::shared_ptr<PelloCameraProviderSource> providerSource;
};

// The camera has one timer: strict, firing every `interval` seconds with no
// leeway, on the device source's timer queue.
inline void expectOneStrictTimerOnTimerQueue(Camera& camera, double interval) {
  auto timers = camera.fake.timers();
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_TRUE(timers[0]->strict);
  EXPECT_DOUBLE_EQ(timers[0]->interval(), interval);
  EXPECT_EQ(timers[0]->leeway(), 0.0);
  EXPECT_EQ(&timers[0]->queue, camera.deviceSource()._timerQueue.get());
}

inline camera::ClientRef makeClient(std::string name) {
  return std::make_shared<FakeClient>(std::move(name));
}

inline camera::SampleBufferRef hostBuffer(camera::MediaTime pts) {
  return std::make_shared<FakeSampleBuffer>(pts);
}

inline camera::ConsumeReply replyWith(camera::SampleBufferRef buffer, uint64_t sequence) {
  camera::ConsumeReply reply;
  reply.sampleBuffer = std::move(buffer);
  reply.sequenceNumber = sequence;
  return reply;
}

}  // namespace lensbridge::testing
