#pragma once
// The camera-framework interface over CoreMediaIO, CoreMedia, CoreVideo,
// AppKit drawing, Dispatch and os_log. Plain C++ header: the program entry
// makes one ApplePlatform and hands its platform() to the camera.

#include <memory>

#include "camera/Platform.h"

namespace camera::macos {

class ApplePlatform {
 public:
  ApplePlatform();
  ~ApplePlatform();
  ApplePlatform(const ApplePlatform&) = delete;
  ApplePlatform& operator=(const ApplePlatform&) = delete;

  camera::Platform& platform() { return *platform_; }

 private:
  struct Services;
  std::unique_ptr<Services> services_;
  std::unique_ptr<camera::Platform> platform_;
};

}  // namespace camera::macos
