// Host clock, bundle, picture loading and drawing, the unified log and the
// fatal stop.

#import "MacObjects.h"

#import <CoreGraphics/CoreGraphics.h>
#import <os/log.h>

#include <cstring>

#include "camera/FatalReport.h"

namespace camera::macos {

camera::MediaTime MacHostClock::now() const {
  return fromCMTime(CMClockGetTime(CMClockGetHostTimeClock()));
}

std::optional<camera::InfoValue> MacBundle::infoDictionaryValue(const std::string& key) const {
  id value = [[NSBundle mainBundle] objectForInfoDictionaryKey:toNSString(key)];
  if (!value) return std::nullopt;
  camera::InfoValue info;
  if ([value isKindOfClass:[NSString class]]) {
    info.type = camera::InfoValue::Type::string;
    info.text = fromNSString((NSString*)value);
  } else if ([value isKindOfClass:[NSNumber class]]) {
    const bool isBoolean = CFGetTypeID((__bridge CFTypeRef)value) == CFBooleanGetTypeID();
    info.type = isBoolean ? camera::InfoValue::Type::boolean : camera::InfoValue::Type::number;
  }
  return info;
}

std::optional<camera::ResourceLocation> MacBundle::urlForResource(const std::string& name,
                                                                  const std::string& extension) const {
  NSURL* url = [[NSBundle mainBundle] URLForResource:toNSString(name)
                                       withExtension:toNSString(extension)];
  if (!url) return std::nullopt;
  return camera::ResourceLocation{fromNSString(url.absoluteString)};
}

camera::ImageRef MacImageLoader::loadImage(const camera::ResourceLocation& location) {
  NSURL* url = [NSURL URLWithString:toNSString(location.url)];
  if (!url) return nullptr;
  NSImage* image = [[NSImage alloc] initWithContentsOfURL:url];
  if (!image) return nullptr;
  return std::make_shared<MacImage>(image);
}

MacImage::MacImage(NSImage* image) : image(image), colorSpace_(CGColorSpaceCreateDeviceRGB()) {}

MacImage::~MacImage() {
  CGContextRelease(rendition_);
  CGColorSpaceRelease(colorSpace_);
}

CGContextRef MacImage::renditionFor(size_t width, size_t height) const {
  if (rendition_ && CGBitmapContextGetWidth(rendition_) == width &&
      CGBitmapContextGetHeight(rendition_) == height) {
    return rendition_;
  }
  CGContextRelease(rendition_);
  rendition_ = NULL;
  // 32-bit little-endian words with the first component skipped: B, G, R, x
  // in memory. The context allocates the bitmap (bytes per row: its choice).
  const uint32_t bitmapInfo =
      (uint32_t)kCGBitmapByteOrder32Little | (uint32_t)kCGImageAlphaNoneSkipFirst;
  CGContextRef context = CGBitmapContextCreate(NULL, width, height, 8, 0, colorSpace_, bitmapInfo);
  if (!context) return NULL;
  NSGraphicsContext* graphics = [NSGraphicsContext graphicsContextWithCGContext:context flipped:NO];
  [NSGraphicsContext saveGraphicsState];
  [NSGraphicsContext setCurrentContext:graphics];
  [image drawInRect:NSMakeRect(0, 0, static_cast<CGFloat>(width), static_cast<CGFloat>(height))];
  [NSGraphicsContext restoreGraphicsState];
  rendition_ = context;
  return rendition_;
}

bool MacImage::drawToFill(const camera::PixelMemory& target) const {
  if (!target.baseAddress || target.width == 0 || target.height == 0 ||
      target.bytesPerRow < target.width * 4) {
    return false;
  }
  std::lock_guard lock(mutex_);
  CGContextRef rendition = renditionFor(target.width, target.height);
  const auto* from = rendition ? static_cast<const uint8_t*>(CGBitmapContextGetData(rendition)) : nullptr;
  if (!from) return false;
  // A bitmap context's first row of memory is the top of the picture, as
  // the target wants it.
  const size_t fromBytesPerRow = CGBitmapContextGetBytesPerRow(rendition);
  auto* to = static_cast<uint8_t*>(target.baseAddress);
  for (size_t row = 0; row < target.height; ++row) {
    std::memcpy(to + row * target.bytesPerRow, from + row * fromBytesPerRow, target.width * 4);
  }
  return true;
}

void MacLog::error(std::string_view message) {
  const std::string line(message);
  os_log_error(OS_LOG_DEFAULT, "%{public}s", line.c_str());
}

void MacFatalStop::stop(std::string_view message) {
  // A system extension's standard error goes nowhere: the unified log (at
  // fault level) is where the report can be read.
  const std::string line(message);
  os_log_fault(OS_LOG_DEFAULT, "Fatal error: %{public}s", line.c_str());
  camera::writeFatalReportAndAbort(message);
}

}  // namespace camera::macos
