// The Apple services gathered for the camera.

#import "MacObjects.h"

#include "ApplePlatform.h"

namespace camera::macos {

struct ApplePlatform::Services {
  MacCameraFramework framework;
  MacDispatch dispatch;
  MacHostClock clock;
  MacBundle bundle;
  MacImageLoader images;
  MacLog log;
  MacFatalStop fatal;
};

ApplePlatform::ApplePlatform()
    : services_(std::make_unique<Services>()),
      platform_(std::make_unique<camera::Platform>(camera::Platform{
          services_->framework, services_->dispatch, services_->clock, services_->bundle,
          services_->images, services_->log, services_->fatal})) {}

ApplePlatform::~ApplePlatform() = default;

}  // namespace camera::macos
