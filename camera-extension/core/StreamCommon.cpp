/*
 * Holds the logic shared by both stream objects, so that their common answers and their route to
 * the device source cannot drift apart.
 */
#include "StreamCommon.h"

#include <string>

#include "CameraConstants.h"
#include "PelloCameraDeviceSource.h"

namespace lensbridge {

void answerCommonStreamProperties(const camera::PropertySet& keys, camera::StreamProperties& properties) {
  if (keys.contains(camera::PropertyKey::streamActiveFormatIndex)) {
    properties.activeFormatIndex = 0;
  }
  if (keys.contains(camera::PropertyKey::streamFrameDuration)) {
    properties.frameDuration = kCameraFrameDuration;
  }
}

void storeActiveFormatIndex(camera::Platform& platform, const camera::StreamProperties& properties,
                            int64_t& activeFormatIndex) {
  if (!properties.activeFormatIndex) return;
  // Stored before the check: an index of 3 is logged as invalid but kept.
  activeFormatIndex = *properties.activeFormatIndex;
  if (activeFormatIndex >= 1) platform.log.error("Invalid index");
}

PelloCameraDeviceSource& deviceSourceOrStop(camera::Platform& platform, camera::Device& device,
                                            const char* message) {
  camera::DeviceSource* source = device.source();
  // The cast gives null both for a missing source and for one of another type; a missing one ends
  // the message with "(null)".
  auto* deviceSource = dynamic_cast<PelloCameraDeviceSource*>(source);
  if (!deviceSource) {
    platform.fatal.stop(message + (source ? source->description() : std::string("(null)")));
  }
  return *deviceSource;
}

}  // namespace lensbridge
