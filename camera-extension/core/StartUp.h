#pragma once
// The extension's start-up: read the three UUIDs from the bundle's
// information dictionary, check them, build the provider source and start
// the camera service. The program entry then runs the main run loop.

#include <memory>
#include <optional>
#include <string>

#include "camera/Platform.h"

namespace lensbridge {

class PelloCameraProviderSource;

inline constexpr const char* kDeviceUUIDKey = "PelloCameraDeviceUUID";
inline constexpr const char* kSourceUUIDKey = "PelloCameraSourceUUID";
inline constexpr const char* kSinkUUIDKey = "PelloCameraSinkUUID";

// The raw values under the three keys; empty when a key is absent or its
// value is not a string.
struct CameraConfiguration {
  std::optional<std::string> PelloCameraDeviceUUID;
  std::optional<std::string> PelloCameraSourceUUID;
  std::optional<std::string> PelloCameraSinkUUID;
};

// Reads all three keys, in the order device, source, sink.
CameraConfiguration readCameraConfiguration(const camera::Bundle& bundle);

// Checks the configuration (presence of all three first, then each parses
// as a UUID), builds the provider source with no client queue and starts
// the camera service with its provider. Stops the process fatally on bad
// configuration.
std::shared_ptr<PelloCameraProviderSource> startUp(camera::Platform& platform,
                                                   const CameraConfiguration& configuration);

}  // namespace lensbridge
