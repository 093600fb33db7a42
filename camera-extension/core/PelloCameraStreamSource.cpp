#include "PelloCameraStreamSource.h"

#include "CameraConstants.h"
#include "PelloCameraDeviceSource.h"

namespace lensbridge {
namespace {

// The device's source, which must be the camera's device source; the
// object graph is broken otherwise.
PelloCameraDeviceSource& deviceSourceOrStop(camera::Platform& platform, camera::Device& device,
                                            const char* message) {
  camera::DeviceSource* source = device.source();
  auto* deviceSource = dynamic_cast<PelloCameraDeviceSource*>(source);
  if (!deviceSource) {
    platform.fatal.stop(message + (source ? source->description() : std::string("(null)")));
  }
  return *deviceSource;
}

}  // namespace

PelloCameraStreamSource::PelloCameraStreamSource(camera::Platform& platform,
                                                 const std::string& localizedName,
                                                 const camera::Uuid& streamUUID,
                                                 camera::StreamFormatRef streamFormat,
                                                 camera::DeviceRef device)
    : platform_(platform),
      stream(platform.framework.makeStream(localizedName, streamUUID,
                                           camera::StreamDirection::source,
                                           camera::StreamClockType::hostTime, *this)),
      device(std::move(device)),
      _streamFormat(std::move(streamFormat)) {}

std::vector<camera::StreamFormatRef> PelloCameraStreamSource::formats() const {
  return {_streamFormat};
}

bool PelloCameraStreamSource::setStreamProperties(const camera::StreamProperties& properties) {
  if (!properties.activeFormatIndex) return true;
  activeFormatIndex = *properties.activeFormatIndex;
  if (activeFormatIndex >= 1) platform_.log.error("Invalid index");
  return true;
}

camera::PropertySet PelloCameraStreamSource::availableProperties() const {
  return {camera::PropertyKey::streamActiveFormatIndex, camera::PropertyKey::streamFrameDuration};
}

camera::StreamProperties PelloCameraStreamSource::streamProperties(const camera::PropertySet& keys) {
  camera::StreamProperties properties;
  if (keys.contains(camera::PropertyKey::streamActiveFormatIndex)) {
    properties.activeFormatIndex = 0;
  }
  if (keys.contains(camera::PropertyKey::streamFrameDuration)) {
    properties.frameDuration = kCameraFrameDuration;
  }
  return properties;
}

bool PelloCameraStreamSource::authorizedToStartStream(const camera::ClientRef&) { return true; }

bool PelloCameraStreamSource::startStream() {
  deviceSourceOrStop(platform_, *device, "Unexpected source type ").startStreaming();
  return true;
}

bool PelloCameraStreamSource::stopStream() {
  deviceSourceOrStop(platform_, *device, "Unexpcted source type ").stopStreaming();
  return true;
}

}  // namespace lensbridge
