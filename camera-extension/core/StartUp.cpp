/*
 * Turns the bundle's configuration into a running camera service. Reading and checking are
 * separate steps: readCameraConfiguration only collects raw text, while startUp judges it, so
 * missing and malformed values stop the process with different messages.
 */
#include "StartUp.h"

#include "PelloCameraProviderSource.h"
#include "UuidText.h"

namespace lensbridge {
namespace {

// A value of another type counts as absent, so both cases end in the same missing-UUID stop.
std::optional<std::string> readString(const camera::Bundle& bundle, const char* key) {
  auto value = bundle.infoDictionaryValue(key);
  if (!value || value->type != camera::InfoValue::Type::string) return std::nullopt;
  return value->text;
}

}  // namespace

CameraConfiguration readCameraConfiguration(const camera::Bundle& bundle) {
  CameraConfiguration configuration;
  configuration.PelloCameraDeviceUUID = readString(bundle, kDeviceUUIDKey);
  configuration.PelloCameraSourceUUID = readString(bundle, kSourceUUIDKey);
  configuration.PelloCameraSinkUUID = readString(bundle, kSinkUUIDKey);
  return configuration;
}

std::shared_ptr<PelloCameraProviderSource> startUp(camera::Platform& platform,
                                                   const CameraConfiguration& configuration) {
  // Must come before the parsing below, which dereferences all three optionals.
  if (!configuration.PelloCameraDeviceUUID || !configuration.PelloCameraSourceUUID ||
      !configuration.PelloCameraSinkUUID) {
    platform.fatal.stop("Unable to retrieve Camera Extension UUIDs from Info.plist.");
  }
  auto parseOrStop = [&](const std::string& text) {
    auto uuid = parseUuid(text);
    // The dereference after this relies on stop not returning.
    if (!uuid) platform.fatal.stop("Unable to generate Camera Extension UUIDs from Info.plist values.");
    return *uuid;
  };
  const camera::Uuid deviceUUID = parseOrStop(*configuration.PelloCameraDeviceUUID);
  const camera::Uuid sourceUUID = parseOrStop(*configuration.PelloCameraSourceUUID);
  const camera::Uuid sinkUUID = parseOrStop(*configuration.PelloCameraSinkUUID);

  auto providerSource = std::make_shared<PelloCameraProviderSource>(platform, nullptr, deviceUUID,
                                                                    sourceUUID, sinkUUID);
  // Runs last, so the provider already has its device when the service starts. The provider was
  // made with a reference to this source, so the caller must keep the returned pointer.
  platform.framework.startService(*providerSource->provider);
  return providerSource;
}

}  // namespace lensbridge
