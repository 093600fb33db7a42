// Stand-in: Core Video scalar types and result codes.
#pragma once
#include <CoreFoundation/CoreFoundation.h>

#define CV_EXPORT CF_EXPORT
#define CV_BRIDGED_TYPE(T) CF_BRIDGED_TYPE(T)

typedef uint64_t CVOptionFlags;
typedef int32_t CVReturn;

enum {
  kCVReturnSuccess = 0,
  kCVReturnFirst = -6660,
  kCVReturnError = kCVReturnFirst,
  kCVReturnInvalidArgument = -6661,
  kCVReturnAllocationFailed = -6662,
  kCVReturnUnsupported = -6663,
  kCVReturnInvalidDisplay = -6670,
  kCVReturnDisplayLinkAlreadyRunning = -6671,
  kCVReturnDisplayLinkNotRunning = -6672,
  kCVReturnDisplayLinkCallbacksNotSet = -6673,
  kCVReturnInvalidPixelFormat = -6680,
  kCVReturnInvalidSize = -6681,
  kCVReturnInvalidPixelBufferAttributes = -6682,
  kCVReturnPixelBufferNotOpenGLCompatible = -6683,
  kCVReturnPixelBufferNotMetalCompatible = -6684,
  kCVReturnWouldExceedAllocationThreshold = -6689,
  kCVReturnPoolAllocationFailed = -6690,
  kCVReturnInvalidPoolAttributes = -6691,
  kCVReturnRetry = -6692,
  kCVReturnLast = -6699
};
