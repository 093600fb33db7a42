// The Objective-C (not C++) view of the stand-ins: every umbrella header,
// with the typed option sets and enums C code sees.
#import <AppKit/AppKit.h>
#import <CoreMedia/CoreMedia.h>
#import <CoreMediaIO/CMIOExtension.h>
#import <CoreText/CoreText.h>
#import <CoreVideo/CoreVideo.h>
#import <Foundation/Foundation.h>
#import <SystemExtensions/SystemExtensions.h>
#include <dispatch/dispatch.h>
#include <os/log.h>

int SelfTestObjectiveC(CVPixelBufferRef buffer, CMIOExtensionStream *stream, CMSampleBufferRef sample) {
  CVPixelBufferLockBaseAddress(buffer, kCVPixelBufferLock_ReadOnly);
  CVPixelBufferUnlockBaseAddress(buffer, kCVPixelBufferLock_ReadOnly);
  [stream sendSampleBuffer:sample discontinuity:CMIOExtensionStreamDiscontinuityFlagNone hostTimeInNanoseconds:0];
  dispatch_queue_t queue = dispatch_queue_create("queue", DISPATCH_QUEUE_SERIAL);
  dispatch_async(queue, ^{
    os_log_info(OS_LOG_DEFAULT, "%{public}@", @"done");
  });
  NSDictionary *empty = @{};
  return (int)empty.count;
}
