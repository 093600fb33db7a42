/* The C-only view of the stand-ins. */
#include <CoreFoundation/CoreFoundation.h>
#include <dispatch/dispatch.h>
#include <os/log.h>

/* Uses queue, run loop and logging declarations from plain C, so a header that needs C++ or
   Objective-C fails to compile here. */
int SelfTestPlainC(void) {
  dispatch_queue_t queue = dispatch_queue_create("queue", DISPATCH_QUEUE_SERIAL);
  dispatch_resume(queue);
  dispatch_release(queue);
  CFRunLoopStop(CFRunLoopGetMain());
  os_log_error(OS_LOG_DEFAULT, "%s", "x");
  return 0;
}
