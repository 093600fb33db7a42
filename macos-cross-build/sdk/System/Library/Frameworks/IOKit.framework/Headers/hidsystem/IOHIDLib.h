// Stand-in: reading the HID system's parameters through a connection.
#pragma once
#include <IOKit/IOKitLib.h>
#include <IOKit/hidsystem/IOHIDParameter.h>

CF_EXTERN_C_BEGIN
typedef mach_port_t NXEventHandle;
extern kern_return_t IOHIDCopyCFTypeParameter(NXEventHandle handle, CFStringRef key, CFTypeRef _Nullable *parameter);
extern kern_return_t IOHIDGetMouseAcceleration(io_connect_t handle, double *acceleration);
CF_EXTERN_C_END
