#import <Foundation/Foundation.h>
#include <dispatch/dispatch.h>

#include <utility>

#include "system_extensions/macos/macos_main_run_loop.h"

namespace sysext::macos {

MacosMainRunLoop::MacosMainRunLoop(const WallClock& clock) : clock_(clock) {}

void MacosMainRunLoop::post(Task task) {
  const Task queued = std::move(task);
  dispatch_async(dispatch_get_main_queue(), ^{
    queued();
  });
}

void MacosMainRunLoop::runOnce(WallTime limitDate) {
  @autoreleasepool {
    const NSTimeInterval fromNow = (limitDate - clock_.now()).count();
    [[NSRunLoop mainRunLoop] runMode:NSDefaultRunLoopMode beforeDate:[NSDate dateWithTimeIntervalSinceNow:fromNow]];
  }
}

}  // namespace sysext::macos
