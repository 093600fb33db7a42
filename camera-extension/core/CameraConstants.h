#pragma once
// The camera's constants, shared by the provider, the device and both
// streams. Defined here and nowhere else.

#include <cstdint>
#include <string_view>

#include "camera/MediaTime.h"

namespace lensbridge {

// 32-bit BGRA, four-character code 'BGRA'.
inline constexpr uint32_t kCameraPixelFormat = 0x42475241;
inline constexpr int32_t kCameraFrameWidth = 1920;
inline constexpr int32_t kCameraFrameHeight = 1080;
// 1/60 s.
inline constexpr camera::MediaTime kCameraFrameDuration = camera::makeMediaTime(1, 60);

inline constexpr std::string_view kCameraDeviceName = "Vantora Virtual Camera";
inline constexpr std::string_view kCameraDeviceModel = "Pello Camera Extension";
// Virtual transport, four-character code 'virt'.
inline constexpr uint32_t kCameraDeviceTransportType = 0x76697274;
inline constexpr std::string_view kCameraProviderName = "Pello Camera Extension Provider";
inline constexpr std::string_view kCameraProviderManufacturer = "Pello Project";
inline constexpr std::string_view kCameraSourceStreamName = "Pello Camera Extension Stream Source";
inline constexpr std::string_view kCameraSinkStreamName = "Pello Camera Extension Stream Sink";

}  // namespace lensbridge
