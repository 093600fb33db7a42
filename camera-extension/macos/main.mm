// lensbridge's program entry: read the configuration, build the camera,
// start the camera service, then run the main run loop for the life of the
// process.

#import <CoreFoundation/CoreFoundation.h>
#import <Foundation/Foundation.h>

#include <cstdlib>
#include <memory>

#include "platform/camera/macos/ApplePlatform.h"
#include "camera-extension/core/PelloCameraProviderSource.h"
#include "camera-extension/core/StartUp.h"

namespace {

// Alive for the whole process: the raw configuration values and the one
// provider source.
lensbridge::CameraConfiguration configuration;
std::shared_ptr<lensbridge::PelloCameraProviderSource> providerSource;

}  // namespace

int main(int argc, const char* argv[]) {
  (void)argc;
  (void)argv;
  static camera::macos::ApplePlatform apple;
  @autoreleasepool {
    configuration = lensbridge::readCameraConfiguration(apple.platform().bundle);
    providerSource = lensbridge::startUp(apple.platform(), configuration);
  }
  CFRunLoopRun();
  // The run loop does not return in normal operation. If it does, the
  // camera's queues, timers and replies may still be running: end the
  // process here, without static destructors tearing the platform down
  // under them.
  std::_Exit(0);
}
