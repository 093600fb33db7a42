// Stand-in: finding and opening an I/O Kit service.
#pragma once
#include <CoreFoundation/CoreFoundation.h>
#include <mach/mach.h>

// Declares the path to a driver: build a matching dictionary, look up a service, then open a
// connection to it or read a registry property. Connections are closed with IOServiceClose and
// looked-up services dropped with IOObjectRelease.
CF_EXTERN_C_BEGIN
typedef mach_port_t io_object_t;
// These handle types are all the same integer port name, so the compiler will not notice one
// passed for another.
typedef io_object_t io_service_t;
typedef io_object_t io_connect_t;
typedef io_object_t io_registry_entry_t;
typedef UInt32 IOOptionBits;
typedef kern_return_t IOReturn;
#define kIOReturnSuccess KERN_SUCCESS
#define kIOReturnError ((IOReturn)0xe00002bc)

extern const mach_port_t kIOMainPortDefault;
extern const mach_port_t kIOMasterPortDefault;  // The name before macOS 12.

extern CFMutableDictionaryRef _Nullable IOServiceMatching(const char *name) CF_RETURNS_RETAINED;
// Consumes one reference to the dictionary, so the caller must not release what IOServiceMatching
// returned. The result is 0 when nothing matches.
extern io_service_t IOServiceGetMatchingService(mach_port_t mainPort,
                                                CFDictionaryRef _Nullable matching CF_CONSUMED);
extern kern_return_t IOServiceOpen(io_service_t service, task_port_t owningTask, uint32_t type,
                                   io_connect_t *connect);
extern kern_return_t IOServiceClose(io_connect_t connect);
extern kern_return_t IOObjectRelease(io_object_t object);
// The caller owns the result and must release it; null means the property could not be read.
extern CFTypeRef _Nullable IORegistryEntryCreateCFProperty(io_registry_entry_t entry, CFStringRef key,
                                                           CFAllocatorRef _Nullable allocator,
                                                           IOOptionBits options) CF_RETURNS_RETAINED;
CF_EXTERN_C_END
