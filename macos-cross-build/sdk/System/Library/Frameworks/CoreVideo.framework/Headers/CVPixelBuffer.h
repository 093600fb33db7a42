// Stand-in: buffers, image buffers and pixel buffers (one CF type, three
// names) and their pixel access.
#pragma once
#include <CoreVideo/CVBase.h>

// Creates pixel buffers and gives the CPU access to their memory. The order is create, lock, read
// the base address and row size, touch the pixels, unlock, release. Lock and create report failure
// through their return code.
CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

typedef struct CV_BRIDGED_TYPE(id) __CVBuffer *CVBufferRef;
// A plain alias, so the compiler accepts a buffer under each of the three names without a cast,
// and the retain and release functions of either family work on it.
typedef CVBufferRef CVImageBufferRef;
typedef CVImageBufferRef CVPixelBufferRef;

enum {
  // This one is the plain number 32, while the others are four-character codes: 'BGRA' is
  // 0x42475241. The letters give the byte order in memory.
  kCVPixelFormatType_32ARGB = 0x00000020,
  kCVPixelFormatType_32BGRA = 'BGRA',
  kCVPixelFormatType_32RGBA = 'RGBA',
  kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange = '420v',
};

typedef CF_OPTIONS(CVOptionFlags, CVPixelBufferLockFlags) {
  // Pass the same flag to lock and unlock. It promises that the pixels are not written, so changes
  // made under it may be lost.
  kCVPixelBufferLock_ReadOnly = 0x00000001,
};

CV_EXPORT const CFStringRef kCVPixelBufferPixelFormatTypeKey;
CV_EXPORT const CFStringRef kCVPixelBufferWidthKey;
CV_EXPORT const CFStringRef kCVPixelBufferHeightKey;
CV_EXPORT const CFStringRef kCVPixelBufferBytesPerRowAlignmentKey;
// The value is a dictionary; an empty one is enough to ask for a buffer backed by an IOSurface,
// which can be shared between processes.
CV_EXPORT const CFStringRef kCVPixelBufferIOSurfacePropertiesKey;
CV_EXPORT const CFStringRef kCVPixelBufferCGImageCompatibilityKey;
CV_EXPORT const CFStringRef kCVPixelBufferCGBitmapContextCompatibilityKey;

// Attachments: values kept with a buffer under a key.
typedef CF_ENUM(uint32_t, CVAttachmentMode) {
  kCVAttachmentMode_ShouldNotPropagate = 0,
  kCVAttachmentMode_ShouldPropagate = 1,
};
CV_EXPORT void CVBufferSetAttachment(CVBufferRef buffer, CFStringRef key, CFTypeRef value, CVAttachmentMode attachmentMode);
// Returns an owned reference, or NULL if the key is not set; release it after use.
CV_EXPORT CFTypeRef _Nullable CVBufferCopyAttachment(CVBufferRef buffer, CFStringRef key, CVAttachmentMode * _Nullable attachmentMode) CF_RETURNS_RETAINED;
CV_EXPORT void CVBufferRemoveAttachment(CVBufferRef buffer, CFStringRef key);

CV_EXPORT CVBufferRef _Nullable CVBufferRetain(CVBufferRef _Nullable buffer);
CV_EXPORT void CVBufferRelease(CF_CONSUMED CVBufferRef _Nullable buffer);
CV_EXPORT CFTypeID CVPixelBufferGetTypeID(void);
CV_EXPORT CVPixelBufferRef _Nullable CVPixelBufferRetain(CVPixelBufferRef _Nullable texture);
CV_EXPORT void CVPixelBufferRelease(CF_CONSUMED CVPixelBufferRef _Nullable texture);
// On success the new buffer arrives through pixelBufferOut with one reference owned by the caller.
// Check the return code before using it.
CV_EXPORT CVReturn CVPixelBufferCreate(CFAllocatorRef _Nullable allocator, size_t width, size_t height, OSType pixelFormatType, CFDictionaryRef _Nullable pixelBufferAttributes, CF_RETURNS_RETAINED CVPixelBufferRef _Nullable * _Nonnull pixelBufferOut);
CV_EXPORT CVReturn CVPixelBufferLockBaseAddress(CVPixelBufferRef pixelBuffer, CVPixelBufferLockFlags lockFlags);
CV_EXPORT CVReturn CVPixelBufferUnlockBaseAddress(CVPixelBufferRef pixelBuffer, CVPixelBufferLockFlags unlockFlags);
CV_EXPORT size_t CVPixelBufferGetWidth(CVPixelBufferRef pixelBuffer);
CV_EXPORT size_t CVPixelBufferGetHeight(CVPixelBufferRef pixelBuffer);
CV_EXPORT OSType CVPixelBufferGetPixelFormatType(CVPixelBufferRef pixelBuffer);
// The pointer is valid for CPU access between lock and unlock; do not keep it after unlocking.
CV_EXPORT void * _Nullable CVPixelBufferGetBaseAddress(CVPixelBufferRef pixelBuffer);
// Rows may be padded, so step by this value and not by width times pixel size. With 64-byte
// alignment, 100 pixels of 4 bytes need 400 bytes but take 448.
CV_EXPORT size_t CVPixelBufferGetBytesPerRow(CVPixelBufferRef pixelBuffer);
CV_EXPORT size_t CVPixelBufferGetDataSize(CVPixelBufferRef pixelBuffer);
CV_EXPORT Boolean CVPixelBufferIsPlanar(CVPixelBufferRef pixelBuffer);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
