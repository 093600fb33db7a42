// Stand-in: Core Foundation arrays.
#pragma once
#include <CoreFoundation/CFBase.h>

// Creates, reads and extends Core Foundation arrays. The callbacks given at creation decide
// ownership: kCFTypeArrayCallBacks retains elements while they are in the array, while null
// callbacks store bare pointers.
CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

typedef const struct CF_BRIDGED_TYPE(NSArray) __CFArray *CFArrayRef;
// Same struct tag without const, so a mutable array passes as a CFArrayRef but not the other way
// round.
typedef struct CF_BRIDGED_MUTABLE_TYPE(NSMutableArray) __CFArray *CFMutableArrayRef;

// Only ever passed by address (kCFTypeArrayCallBacks).
typedef struct CFArrayCallBacks CFArrayCallBacks;
CF_EXPORT const CFArrayCallBacks kCFTypeArrayCallBacks;

CF_EXPORT CFTypeID CFArrayGetTypeID(void);
CF_EXPORT CFArrayRef CFArrayCreate(CFAllocatorRef _Nullable allocator, const void * _Nullable * _Nullable values, CFIndex numValues, const CFArrayCallBacks * _Nullable callBacks);
CF_EXPORT CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef _Nullable allocator, CFIndex capacity, const CFArrayCallBacks * _Nullable callBacks);
CF_EXPORT CFIndex CFArrayGetCount(CFArrayRef theArray);
// The element is borrowed: retain it to keep it beyond the array. idx runs from 0 to count - 1.
CF_EXPORT const void * _Nullable CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx);
CF_EXPORT void CFArrayAppendValue(CFMutableArrayRef theArray, const void * _Nullable value);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
