/*
 * Implements the stream that takes frames in from a host. Authorisation must come before start,
 * because it is the only step that tells this object its client; the start then hands that client
 * to the device source, which pulls buffers from it. Format and common property answers come from
 * shared helpers, and the sink adds its own queue settings.
 */
#include "PelloCameraStreamSink.h"

#include "PelloCameraDeviceSource.h"
#include "StreamCommon.h"

namespace lensbridge {

// Members are set in declaration order: the stream is made from *this while device and
// _streamFormat are still unset, so callbacks that read those rely on the constructor having
// finished.
PelloCameraStreamSink::PelloCameraStreamSink(camera::Platform& platform,
                                                 const std::string& localizedName,
                                                 const camera::Uuid& streamUUID,
                                                 camera::StreamFormatRef streamFormat,
                                                 camera::DeviceRef device)
    : platform_(platform),
      stream(platform.framework.makeStream(localizedName, streamUUID,
                                           camera::StreamDirection::sink,
                                           camera::StreamClockType::hostTime, *this)),
      device(std::move(device)),
      _streamFormat(std::move(streamFormat)) {}

std::vector<camera::StreamFormatRef> PelloCameraStreamSink::formats() const {
  return {_streamFormat};
}

// Returns true for every request, even for an index the helper logs as invalid.
bool PelloCameraStreamSink::setStreamProperties(const camera::StreamProperties& properties) {
  storeActiveFormatIndex(platform_, properties, activeFormatIndex);
  return true;
}

camera::PropertySet PelloCameraStreamSink::availableProperties() const {
  return {camera::PropertyKey::streamActiveFormatIndex,
          camera::PropertyKey::streamFrameDuration,
          camera::PropertyKey::streamSinkBufferQueueSize,
          camera::PropertyKey::streamSinkBuffersRequiredForStartup,
          camera::PropertyKey::streamSinkBufferUnderrunCount,
          camera::PropertyKey::streamSinkEndOfData};
}

camera::StreamProperties PelloCameraStreamSink::streamProperties(const camera::PropertySet& keys) {
  camera::StreamProperties properties;
  answerCommonStreamProperties(keys, properties);
  if (keys.contains(camera::PropertyKey::streamSinkBufferQueueSize)) {
    // A queue of one buffer and a startup need of one go together: the first buffer is enough to
    // start.
    properties.sinkBufferQueueSize = 1;
  }
  if (keys.contains(camera::PropertyKey::streamSinkBuffersRequiredForStartup)) {
    properties.sinkBuffersRequiredForStartup = 1;
  }
  // The underrun count and end-of-data are listed as available but never
  // answered.
  return properties;
}

// Keeps the client because startStream receives none.
bool PelloCameraStreamSink::authorizedToStartStream(const camera::ClientRef& authorizedClient) {
  client = authorizedClient;
  return true;
}

bool PelloCameraStreamSink::startStream() {
  auto& deviceSource = deviceSourceOrStop(platform_, *device, "Unexpected source type ");
  // Without an authorised client nothing is started, yet the call still reports success. Stopping
  // does not clear the client, so a restart with no new authorisation uses the same one.
  if (client) deviceSource.startStreamingSink(client);
  return true;
}

bool PelloCameraStreamSink::stopStream() {
  deviceSourceOrStop(platform_, *device, "Unexpected source type ").stopStreamingSink();
  return true;
}

}  // namespace lensbridge
