// Stand-in: sample buffers over image buffers, with their timing.
#pragma once
#include <CoreMedia/CMTime.h>
#include <CoreMedia/CMFormatDescription.h>
#include <CoreVideo/CVPixelBuffer.h>

// Declares sample buffers that bundle an image buffer with its format description and timing. A
// frame's producer makes a matching format description, fills in a CMSampleTimingInfo and passes
// both to a create call; a consumer gets the parts back through the getters.
CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

typedef struct CF_BRIDGED_TYPE(id) opaqueCMSampleBuffer *CMSampleBufferRef;

typedef struct {
  CMTime duration;
  // When the frame should be shown. decodeTimeStamp may be kCMTimeInvalid when frames are decoded
  // in the order they are shown.
  CMTime presentationTimeStamp;
  CMTime decodeTimeStamp;
} CMSampleTimingInfo;

CM_EXPORT const CMSampleTimingInfo kCMTimingInfoInvalid;

typedef OSStatus (*CMSampleBufferMakeDataReadyCallback)(CMSampleBufferRef sbuf, void * _Nullable makeDataReadyRefcon);

CM_EXPORT CFTypeID CMSampleBufferGetTypeID(void);
// With dataReady false, the callback is there to make the data ready later, and receives
// makeDataReadyRefcon unchanged.
CM_EXPORT OSStatus CMSampleBufferCreateForImageBuffer(CFAllocatorRef _Nullable allocator, CVImageBufferRef imageBuffer, Boolean dataReady, CMSampleBufferMakeDataReadyCallback _Nullable makeDataReadyCallback, void * _Nullable makeDataReadyRefcon, CMVideoFormatDescriptionRef formatDescription, const CMSampleTimingInfo *sampleTiming, CM_RETURNS_RETAINED_PARAMETER CMSampleBufferRef _Nullable * _Nonnull sampleBufferOut);
// The form for pixels that are already complete, hence no readiness arguments. The caller releases
// the buffer it receives.
CM_EXPORT OSStatus CMSampleBufferCreateReadyWithImageBuffer(CFAllocatorRef _Nullable allocator, CVImageBufferRef imageBuffer, CMVideoFormatDescriptionRef formatDescription, const CMSampleTimingInfo *sampleTiming, CM_RETURNS_RETAINED_PARAMETER CMSampleBufferRef _Nullable * _Nonnull sampleBufferOut);
CM_EXPORT CMTime CMSampleBufferGetPresentationTimeStamp(CMSampleBufferRef sbuf);
CM_EXPORT CMTime CMSampleBufferGetDuration(CMSampleBufferRef sbuf);
// Not owned by the caller: retain the image buffer if it must outlive the sample buffer.
CM_EXPORT CVImageBufferRef _Nullable CMSampleBufferGetImageBuffer(CMSampleBufferRef sbuf);
CM_EXPORT CMFormatDescriptionRef _Nullable CMSampleBufferGetFormatDescription(CMSampleBufferRef sbuf);
CM_EXPORT Boolean CMSampleBufferIsValid(CMSampleBufferRef sbuf);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
