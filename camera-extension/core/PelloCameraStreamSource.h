#pragma once
// The object behind the source stream, which camera clients read. Starts and
// stops go to the device source's startStreaming / stopStreaming. All
// operations run on the framework's callback queue.

#include <cstdint>
#include <string>

#include "camera/Platform.h"

namespace lensbridge {

class PelloCameraStreamSource : public camera::StreamSource {
 public:
  PelloCameraStreamSource(camera::Platform& platform, const std::string& localizedName,
                          const camera::Uuid& streamUUID, camera::StreamFormatRef streamFormat,
                          camera::DeviceRef device);
  PelloCameraStreamSource(const PelloCameraStreamSource&) = delete;
  PelloCameraStreamSource& operator=(const PelloCameraStreamSource&) = delete;

  std::vector<camera::StreamFormatRef> formats() const override;
  camera::PropertySet availableProperties() const override;
  camera::StreamProperties streamProperties(const camera::PropertySet& keys) override;
  bool setStreamProperties(const camera::StreamProperties& properties) override;
  bool authorizedToStartStream(const camera::ClientRef& client) override;
  bool startStream() override;
  bool stopStream() override;

 private:
  camera::Platform& platform_;

 public:
  const camera::StreamRef stream;  // source direction
  const camera::DeviceRef device;

 private:
  const camera::StreamFormatRef _streamFormat;

 public:
  // The last index a client set; the answer is always 0.
  int64_t activeFormatIndex = 0;
};

}  // namespace lensbridge
