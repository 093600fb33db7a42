#pragma once
// Property keys and the three property records the camera answers with or
// reads. A record made with no fields set is the "empty dictionary" object;
// each field is present only when it was set.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "camera/MediaTime.h"

namespace camera {

// The framework's property keys the camera knows. Keys the framework sends
// that are not listed here are dropped by the backend before they reach
// the camera; the camera never answers them anyway.
enum class PropertyKey {
  providerName,
  providerManufacturer,
  deviceTransportType,
  deviceModel,
  streamActiveFormatIndex,
  streamFrameDuration,
  streamSinkBufferQueueSize,
  streamSinkBuffersRequiredForStartup,
  streamSinkBufferUnderrunCount,
  streamSinkEndOfData,
};

using PropertySet = std::set<PropertyKey>;

struct ProviderProperties {
  std::optional<std::string> name;
  std::optional<std::string> manufacturer;
};

struct DeviceProperties {
  std::optional<uint32_t> transportType;  // a four-character code
  std::optional<std::string> model;
};

struct StreamProperties {
  std::optional<int64_t> activeFormatIndex;
  std::optional<MediaTime> frameDuration;
  std::optional<int64_t> sinkBufferQueueSize;
  std::optional<int64_t> sinkBuffersRequiredForStartup;
};

}  // namespace camera
