// Stand-in: colour spaces.
#pragma once
#include <CoreGraphics/CGBase.h>

// Declares the reference-counted colour space handle that bitmap context creation takes.
CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

typedef struct CF_BRIDGED_TYPE(id) CGColorSpace *CGColorSpaceRef;

CG_EXTERN CGColorSpaceRef _Nullable CGColorSpaceCreateDeviceRGB(void);
CG_EXTERN CGColorSpaceRef _Nullable CGColorSpaceRetain(CGColorSpaceRef _Nullable space);
// Balances one create or retain; an extra release can free a space still in use.
CG_EXTERN void CGColorSpaceRelease(CGColorSpaceRef _Nullable space);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
