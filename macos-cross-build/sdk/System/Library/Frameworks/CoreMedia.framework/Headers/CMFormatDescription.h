// Stand-in: media format descriptions (video ones only).
#pragma once
#include <CoreMedia/CMBase.h>

// Declares the description of a video format: media type, codec or pixel format, and dimensions.
CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

typedef const struct CF_BRIDGED_TYPE(id) opaqueCMFormatDescription *CMFormatDescriptionRef;
// An alias, not a distinct type, so the compiler does not stop a non-video description being
// passed here.
typedef CMFormatDescriptionRef CMVideoFormatDescriptionRef;

typedef FourCharCode CMMediaType;
typedef FourCharCode CMVideoCodecType;
// The four characters pack into one integer with the first in the top byte, making 'vide'
// 0x76696465.
enum { kCMMediaType_Video = 'vide' };
enum { kCMPixelFormat_32BGRA = 'BGRA' };

typedef struct {
  int32_t width;
  int32_t height;
} CMVideoDimensions;

CM_EXPORT CFTypeID CMFormatDescriptionGetTypeID(void);
CM_EXPORT CMMediaType CMFormatDescriptionGetMediaType(CMFormatDescriptionRef desc);
CM_EXPORT FourCharCode CMFormatDescriptionGetMediaSubType(CMFormatDescriptionRef desc);
// Success is a zero status, and the caller then owns the description written to
// formatDescriptionOut. For uncompressed frames, codecType holds the pixel format, such as
// kCMPixelFormat_32BGRA.
CM_EXPORT OSStatus CMVideoFormatDescriptionCreate(CFAllocatorRef _Nullable allocator, CMVideoCodecType codecType, int32_t width, int32_t height, CFDictionaryRef _Nullable extensions, CM_RETURNS_RETAINED_PARAMETER CMVideoFormatDescriptionRef _Nullable * _Nonnull formatDescriptionOut);
CM_EXPORT CMVideoDimensions CMVideoFormatDescriptionGetDimensions(CMVideoFormatDescriptionRef videoDesc);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
