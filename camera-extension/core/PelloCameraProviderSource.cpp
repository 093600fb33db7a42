/*
 * Answers the framework's provider callbacks and builds the camera's object graph. The constructor
 * makes the provider from this object, then the device source, and registers the device last, when
 * both exist. Clients are accepted without a check, and property requests are answered from
 * constants.
 */
#include "PelloCameraProviderSource.h"

#include "CameraConstants.h"
#include "PelloCameraDeviceSource.h"

namespace lensbridge {

PelloCameraProviderSource::PelloCameraProviderSource(camera::Platform& platform,
                                                     camera::SerialQueueRef clientQueue,
                                                     const camera::Uuid& deviceUUID,
                                                     const camera::Uuid& sourceUUID,
                                                     const camera::Uuid& sinkUUID)
    : provider(platform.framework.makeProvider(*this, std::move(clientQueue))),
      deviceSource(std::make_shared<PelloCameraDeviceSource>(
          platform, std::string(kCameraDeviceName), deviceUUID, sourceUUID, sinkUUID)) {
  // A returned error means the device was not added. The camera is of no use without it, so the
  // process stops here.
  if (auto error = provider->addDevice(*deviceSource->device)) {
    platform.fatal.stop("Failed to add device " + error->localizedDescription);
  }
}

bool PelloCameraProviderSource::connect(const camera::ClientRef&) { return true; }

void PelloCameraProviderSource::disconnect(const camera::ClientRef&) {}

camera::PropertySet PelloCameraProviderSource::availableProperties() const {
  return {camera::PropertyKey::providerName, camera::PropertyKey::providerManufacturer};
}

camera::ProviderProperties PelloCameraProviderSource::providerProperties(
    const camera::PropertySet& keys) {
  // Fields start unset and only requested keys are filled, so a request for the name alone leaves
  // the manufacturer empty.
  camera::ProviderProperties properties;
  if (keys.contains(camera::PropertyKey::providerName)) {
    properties.name = std::string(kCameraProviderName);
  }
  if (keys.contains(camera::PropertyKey::providerManufacturer)) {
    properties.manufacturer = std::string(kCameraProviderManufacturer);
  }
  return properties;
}

// Reports success but stores nothing; later queries still give the constants.
bool PelloCameraProviderSource::setProviderProperties(const camera::ProviderProperties&) {
  return true;
}

}  // namespace lensbridge
