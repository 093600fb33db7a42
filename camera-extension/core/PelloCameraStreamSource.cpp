/*
 * Implements the stream that camera clients read. It holds no frames and no streaming state:
 * starts and stops pass through to the device source, found anew from the device on each call.
 * Property answers come from the helpers shared with the sink stream.
 */
#include "PelloCameraStreamSource.h"

#include "PelloCameraDeviceSource.h"
#include "StreamCommon.h"

namespace lensbridge {

// The framework receives *this before device and _streamFormat are set, since stream is declared
// ahead of them; keep callbacks that use them until after construction.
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
  storeActiveFormatIndex(platform_, properties, activeFormatIndex);
  return true;
}

// These are exactly the two keys answerCommonStreamProperties fills; a key added here needs an
// answer there or in streamProperties.
camera::PropertySet PelloCameraStreamSource::availableProperties() const {
  return {camera::PropertyKey::streamActiveFormatIndex, camera::PropertyKey::streamFrameDuration};
}

camera::StreamProperties PelloCameraStreamSource::streamProperties(const camera::PropertySet& keys) {
  camera::StreamProperties properties;
  answerCommonStreamProperties(keys, properties);
  return properties;
}

// Every client may start the stream, and none is remembered, because startStreaming takes no
// client.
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
