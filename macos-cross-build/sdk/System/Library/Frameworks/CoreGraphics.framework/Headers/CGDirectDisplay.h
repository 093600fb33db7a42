// Stand-in: the displays.
#pragma once
#include <CoreGraphics/CGBase.h>
#include <CoreGraphics/CGGeometry.h>
#include <stdint.h>
#include <stddef.h>

// Declares display identifiers, the calls that list displays and the queries for one display's
// bounds and size.
CF_EXTERN_C_BEGIN
typedef uint32_t CGDirectDisplayID;
typedef CF_ENUM(int32_t, CGError) {
  kCGErrorSuccess = 0,
  kCGErrorFailure = 1000,
  kCGErrorIllegalArgument = 1001,
};
CG_EXTERN CGDirectDisplayID CGMainDisplayID(void);
// A null array with maxDisplays 0 yields just the count, which lets a caller size the array before
// a second call.
CG_EXTERN CGError CGGetActiveDisplayList(uint32_t maxDisplays, CGDirectDisplayID *_Nullable activeDisplays,
                                         uint32_t *_Nullable displayCount);
CG_EXTERN CGError CGGetOnlineDisplayList(uint32_t maxDisplays, CGDirectDisplayID *_Nullable onlineDisplays,
                                         uint32_t *_Nullable displayCount);
// The rectangle lies in the global desktop space, so a display left of or above the main one has a
// negative origin.
CG_EXTERN CGRect CGDisplayBounds(CGDirectDisplayID display);
CG_EXTERN size_t CGDisplayPixelsWide(CGDirectDisplayID display);
CG_EXTERN size_t CGDisplayPixelsHigh(CGDirectDisplayID display);
CF_EXTERN_C_END
