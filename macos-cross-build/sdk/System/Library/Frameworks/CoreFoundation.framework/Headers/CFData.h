// Stand-in: immutable byte buffers.
#pragma once
#include <CoreFoundation/CFBase.h>

// Reads a byte buffer, either in place or by copying a range out.
CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

typedef const struct CF_BRIDGED_TYPE(NSData) __CFData *CFDataRef;

CF_EXPORT CFTypeID CFDataGetTypeID(void);
CF_EXPORT CFIndex CFDataGetLength(CFDataRef theData);
// Points into the object itself, so it is valid only while the data is alive.
CF_EXPORT const UInt8 *_Nullable CFDataGetBytePtr(CFDataRef theData);
// buffer must have room for range.length bytes.
CF_EXPORT void CFDataGetBytes(CFDataRef theData, CFRange range, UInt8 *buffer);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
