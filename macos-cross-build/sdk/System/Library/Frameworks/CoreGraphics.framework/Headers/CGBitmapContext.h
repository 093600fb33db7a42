// Stand-in: contexts that draw into caller-supplied pixel memory.
#pragma once
#include <CoreGraphics/CGContext.h>

// Declares a drawing context over a block of pixel memory and the queries for its layout. The
// result is an ordinary CGContextRef, so the CGContext drawing calls and CGContextRelease apply to
// it.
CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

CG_EXTERN CGContextRef _Nullable CGBitmapContextCreate(void * _Nullable data, size_t width, size_t height, size_t bitsPerComponent, size_t bytesPerRow, CGColorSpaceRef _Nullable space, uint32_t bitmapInfo);
CG_EXTERN void * _Nullable CGBitmapContextGetData(CGContextRef _Nullable context);
CG_EXTERN size_t CGBitmapContextGetWidth(CGContextRef _Nullable context);
CG_EXTERN size_t CGBitmapContextGetHeight(CGContextRef _Nullable context);
// Rows may carry padding, so step between rows by this value, not by width times pixel size.
CG_EXTERN size_t CGBitmapContextGetBytesPerRow(CGContextRef _Nullable context);
// The caller owns the image and gives it up with CGImageRelease.
CG_EXTERN CGImageRef _Nullable CGBitmapContextCreateImage(CGContextRef _Nullable context);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
