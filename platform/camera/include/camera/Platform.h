#pragma once
// Everything the camera reaches the operating system through, gathered for
// the camera's constructors. The services outlive every camera object.

#include "camera/Bundle.h"
#include "camera/Dispatch.h"
#include "camera/Framework.h"
#include "camera/HostClock.h"
#include "camera/Image.h"
#include "camera/Log.h"

namespace camera {

struct Platform {
  CameraFramework& framework;
  Dispatch& dispatch;
  HostClock& clock;
  Bundle& bundle;
  ImageLoader& images;
  Log& log;
  FatalStop& fatal;
};

}  // namespace camera
