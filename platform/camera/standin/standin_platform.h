// Every stand-in service in one place, handed to the camera as its
// camera::Platform.
#pragma once

#include <string>

#include "camera/Platform.h"
#include "file_bundle.h"
#include "host_clock.h"
#include "png_picture.h"
#include "standin_dispatch.h"
#include "standin_framework.h"
#include "standin_log.h"

namespace camera::standin {

struct StandinPlatform {
  explicit StandinPlatform(std::string bundleDirectory) : bundle(std::move(bundleDirectory)) {}

  StandinFramework framework;
  StandinDispatch dispatch;
  MonotonicHostClock clock;
  FileBundle bundle;
  PngImageLoader images;
  StandinLog log;
  StandinFatalStop fatal;

  Platform platform() { return Platform{framework, dispatch, clock, bundle, images, log, fatal}; }
};

}  // namespace camera::standin
