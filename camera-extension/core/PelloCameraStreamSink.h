#pragma once
// The object behind the sink stream, into which the host application
// writes. It learns its client at authorisation; starts and stops go to the
// device source's startStreamingSink / stopStreamingSink. All operations run
// on the framework's callback queue.

#include <cstdint>
#include <string>

#include "camera/Platform.h"

namespace lensbridge {

class PelloCameraStreamSink : public camera::StreamSource {
 public:
  PelloCameraStreamSink(camera::Platform& platform, const std::string& localizedName,
                        const camera::Uuid& streamUUID, camera::StreamFormatRef streamFormat,
                        camera::DeviceRef device);
  PelloCameraStreamSink(const PelloCameraStreamSink&) = delete;
  PelloCameraStreamSink& operator=(const PelloCameraStreamSink&) = delete;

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
  const camera::StreamRef stream;  // sink direction
  const camera::DeviceRef device;

 private:
  const camera::StreamFormatRef _streamFormat;

 public:
  // The last index a client set; the answer is always 0.
  int64_t activeFormatIndex = 0;
  // The client last authorised to start the stream.
  camera::ClientRef client;
};

}  // namespace lensbridge
