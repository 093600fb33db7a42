// Stand-in: Core Foundation dictionaries.
#pragma once
#include <CoreFoundation/CFBase.h>

// Creates, queries and changes Core Foundation dictionaries. The key callbacks decide how keys are
// compared and kept, and the value callbacks how values are kept; with null callbacks, keys are
// compared by address and nothing is retained.
CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

typedef const struct CF_BRIDGED_TYPE(NSDictionary) __CFDictionary *CFDictionaryRef;
typedef struct CF_BRIDGED_MUTABLE_TYPE(NSMutableDictionary) __CFDictionary *CFMutableDictionaryRef;

// Only ever passed by address (the kCFType... callback sets).
typedef struct CFDictionaryKeyCallBacks CFDictionaryKeyCallBacks;
typedef struct CFDictionaryValueCallBacks CFDictionaryValueCallBacks;
CF_EXPORT const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
// Copies each string key on insertion, so changing a mutable string afterwards does not disturb
// the lookup.
CF_EXPORT const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks;
CF_EXPORT const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;

CF_EXPORT CFTypeID CFDictionaryGetTypeID(void);
// keys and values are parallel arrays, each with numValues entries.
CF_EXPORT CFDictionaryRef CFDictionaryCreate(CFAllocatorRef _Nullable allocator, const void * _Nullable * _Nullable keys, const void * _Nullable * _Nullable values, CFIndex numValues, const CFDictionaryKeyCallBacks * _Nullable keyCallBacks, const CFDictionaryValueCallBacks * _Nullable valueCallBacks);
// capacity is a size hint; 0 is fine and the dictionary grows as needed.
CF_EXPORT CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef _Nullable allocator, CFIndex capacity, const CFDictionaryKeyCallBacks * _Nullable keyCallBacks, const CFDictionaryValueCallBacks * _Nullable valueCallBacks);
CF_EXPORT CFIndex CFDictionaryGetCount(CFDictionaryRef theDict);
// The value is borrowed. Null means either a missing key or a stored null;
// CFDictionaryGetValueIfPresent tells the two apart.
CF_EXPORT const void * _Nullable CFDictionaryGetValue(CFDictionaryRef theDict, const void *key);
CF_EXPORT Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef theDict, const void *key, const void * _Nullable * _Nullable value);
CF_EXPORT Boolean CFDictionaryContainsKey(CFDictionaryRef theDict, const void *key);
// Replaces the value if the key exists and adds it otherwise.
CF_EXPORT void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void *key, const void * _Nullable value);
// Leaves an existing value untouched, unlike CFDictionarySetValue.
CF_EXPORT void CFDictionaryAddValue(CFMutableDictionaryRef theDict, const void *key, const void * _Nullable value);
CF_EXPORT void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void *key);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
