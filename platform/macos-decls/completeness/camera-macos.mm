// The camera's macOS backends against the camera-framework interfaces they
// implement.
#include "stands_behind.h"

#import "platform/camera/macos/MacObjects.h"

namespace {

using macos_completeness::standsBehind;
using namespace camera::macos;

[[maybe_unused]] void instantiateEveryBackend() {
  auto framework = standsBehind<MacCameraFramework, camera::CameraFramework>();
  auto dispatch = standsBehind<MacDispatch, camera::Dispatch>();
  auto clock = standsBehind<MacHostClock, camera::HostClock>();
  auto bundle = standsBehind<MacBundle, camera::Bundle>();
  auto images = standsBehind<MacImageLoader, camera::ImageLoader>();
  auto log = standsBehind<MacLog, camera::Log>();
  auto fatal = standsBehind<MacFatalStop, camera::FatalStop>();
  auto image = standsBehind<MacImage, camera::Image>(nil);
  auto client = standsBehind<MacClient, camera::Client>(nil);
  auto provider = standsBehind<MacProvider, camera::Provider>(nil, nil);
  auto device = standsBehind<MacDevice, camera::Device>(nil, nil);
  auto stream = standsBehind<MacStream, camera::Stream>(nil, nil);
  auto format = standsBehind<MacStreamFormat, camera::StreamFormat>(nil);
  auto queue = standsBehind<MacSerialQueue, camera::SerialQueue>(nil);
  auto timer = standsBehind<MacTimer, camera::RepeatingTimer>(nil);
  auto description = standsBehind<MacVideoFormatDescription, camera::VideoFormatDescription>(
      static_cast<CMVideoFormatDescriptionRef>(nullptr));
  auto pool = standsBehind<MacPixelBufferPool, camera::PixelBufferPool>(
      static_cast<CVPixelBufferPoolRef>(nullptr));
  auto pixels = standsBehind<MacPixelBuffer, camera::PixelBuffer>(static_cast<CVPixelBufferRef>(nullptr));
  auto sample = standsBehind<MacSampleBuffer, camera::SampleBuffer>(
      static_cast<CMSampleBufferRef>(nullptr));
}

}  // namespace
