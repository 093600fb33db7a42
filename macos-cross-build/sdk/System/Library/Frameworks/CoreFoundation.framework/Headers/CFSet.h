// Stand-in: Core Foundation sets.
#pragma once
#include <CoreFoundation/CFBase.h>

// Builds a fixed set and tests membership; the callbacks decide equality and ownership.
CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

typedef const struct CF_BRIDGED_TYPE(NSSet) __CFSet *CFSetRef;
typedef struct CF_BRIDGED_MUTABLE_TYPE(NSMutableSet) __CFSet *CFMutableSetRef;

// Only ever passed by address (kCFTypeSetCallBacks).
typedef struct CFSetCallBacks CFSetCallBacks;
CF_EXPORT const CFSetCallBacks kCFTypeSetCallBacks;

CF_EXPORT CFTypeID CFSetGetTypeID(void);
// Duplicates among the values collapse into one, so the count may be below numValues.
CF_EXPORT CFSetRef CFSetCreate(CFAllocatorRef _Nullable allocator, const void * _Nullable * _Nullable values, CFIndex numValues, const CFSetCallBacks * _Nullable callBacks);
CF_EXPORT CFIndex CFSetGetCount(CFSetRef theSet);
// With kCFTypeSetCallBacks, an equal object matches even at another address.
CF_EXPORT Boolean CFSetContainsValue(CFSetRef theSet, const void *value);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
