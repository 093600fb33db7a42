// The C++-only view of the stand-ins: what a plain C++ file compiled on
// Apple platforms (no Objective-C) may include.
#include <CoreFoundation/CoreFoundation.h>
#include <CoreText/CoreText.h>
#include <dispatch/dispatch.h>
#include <os/log.h>

int SelfTestPlainCxx() {
  CFRunLoopStop(CFRunLoopGetMain());
  dispatch_queue_t queue = dispatch_queue_create("queue", DISPATCH_QUEUE_SERIAL);
  dispatch_async_f(queue, nullptr, [](void *) {});
  dispatch_release(queue);
  os_log(OS_LOG_DEFAULT, "%d", 1);
  return 0;
}
