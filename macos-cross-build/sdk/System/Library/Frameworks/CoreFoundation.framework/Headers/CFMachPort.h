// Stand-in: Mach ports as run loop sources (an event tap is one).
#pragma once
#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFRunLoop.h>

// Lets a run loop serve a Mach port: create a source from the port, add it to the run loop, and
// invalidate the port when done.
CF_EXTERN_C_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED
typedef struct CF_BRIDGED_MUTABLE_TYPE(NSMachPort) __CFMachPort *CFMachPortRef;
CF_EXPORT CFTypeID CFMachPortGetTypeID(void);
CF_EXPORT void CFMachPortInvalidate(CFMachPortRef port);
CF_EXPORT Boolean CFMachPortIsValid(CFMachPortRef port);
// The caller owns the source and releases it; the run loop keeps its own reference.
CF_EXPORT CFRunLoopSourceRef _Nullable CFMachPortCreateRunLoopSource(CFAllocatorRef _Nullable allocator,
                                                                     CFMachPortRef port, CFIndex order);
CF_IMPLICIT_BRIDGING_DISABLED
CF_EXTERN_C_END
