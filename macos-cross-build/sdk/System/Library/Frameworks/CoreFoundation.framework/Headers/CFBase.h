// Stand-in: Core Foundation's base types, ownership annotations and the
// retain/release pair.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdbool.h>
#include <TargetConditionals.h>
#include <os/availability.h>
#include <MacTypes.h>

#if defined(__cplusplus)
// C linkage keeps C++ from mangling function names, which would then not match the symbols the
// frameworks export.
#define CF_EXTERN_C_BEGIN extern "C" {
#define CF_EXTERN_C_END }
#define CF_EXPORT extern "C"
#else
#define CF_EXTERN_C_BEGIN
#define CF_EXTERN_C_END
#define CF_EXPORT extern
#endif

#define CF_INLINE static inline
// Expands to two declarations, so the caller writes typedef in front and the values in braces
// behind. CF_ENUM(CFIndex, X) becomes "enum X : CFIndex X; enum X : CFIndex", where the typedef
// applies to the first half and the braces complete the second.
#define CF_ENUM(_type, _name) enum _name : _type _name; enum _name : _type
#define CF_CLOSED_ENUM(_type, _name) CF_ENUM(_type, _name)
// In C++ an option set is its integer type, so 0 and or-ed flags pass
// without casts; in C and Objective-C it is a typed enum.
#if defined(__cplusplus)
#define CF_OPTIONS(_type, _name) _type _name; enum __attribute__((flag_enum)) : _name
#else
#define CF_OPTIONS(_type, _name) enum _name : _type _name; enum __attribute__((flag_enum)) _name : _type
#endif
// Between begin and end, a plain pointer without its own mark counts as _Nonnull. Close the region
// before the header ends.
#define CF_ASSUME_NONNULL_BEGIN _Pragma("clang assume_nonnull begin")
#define CF_ASSUME_NONNULL_END _Pragma("clang assume_nonnull end")
// Tells ARC that the functions in between follow the Create/Copy/Get naming rule, so it can manage
// their results without explicit bridge casts.
#define CF_IMPLICIT_BRIDGING_ENABLED _Pragma("clang arc_cf_code_audited begin")
#define CF_IMPLICIT_BRIDGING_DISABLED _Pragma("clang arc_cf_code_audited end")
#define CF_RETURNS_RETAINED __attribute__((cf_returns_retained))
#define CF_RETURNS_NOT_RETAINED __attribute__((cf_returns_not_retained))
#define CF_CONSUMED __attribute__((cf_consumed))
// Hints for Swift or for grouping constants; C compilers need nothing from them, so they expand to
// nothing.
#define CF_SWIFT_NAME(_name)
#define CF_REFINED_FOR_SWIFT
#define CF_TYPED_ENUM
#define CF_TYPED_EXTENSIBLE_ENUM
#define CF_STRING_ENUM
#define CF_EXTENSIBLE_STRING_ENUM
#define CF_NOESCAPE __attribute__((noescape))

#if defined(__OBJC__)
// Names the Objective-C class a reference may be cast to; the attribute has meaning in Objective-C
// alone, hence the empty form below.
#define CF_BRIDGED_TYPE(T) __attribute__((objc_bridge(T)))
#define CF_BRIDGED_MUTABLE_TYPE(T) __attribute__((objc_bridge_mutable(T)))
#else
#define CF_BRIDGED_TYPE(T)
#define CF_BRIDGED_MUTABLE_TYPE(T)
#endif

#define CF_DEFINE_CF_TYPE(bridge, tag, name) typedef const struct CF_BRIDGED_TYPE(bridge) tag *name

CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

typedef signed long CFIndex;
typedef unsigned long CFOptionFlags;
typedef unsigned long CFHashCode;
typedef unsigned long CFTypeID;

typedef const void *CFTypeRef CF_BRIDGED_TYPE(id);

typedef const struct CF_BRIDGED_TYPE(NSString) __CFString *CFStringRef;
typedef struct CF_BRIDGED_MUTABLE_TYPE(NSMutableString) __CFString *CFMutableStringRef;
typedef const struct CF_BRIDGED_TYPE(id) __CFAllocator *CFAllocatorRef;

typedef struct {
  CFIndex location;
  // The end is exclusive: location 2 with length 3 covers indexes 2, 3 and 4.
  CFIndex length;
} CFRange;
// Inline, as on a Mac: Core Foundation exports no CFRangeMake.
CF_INLINE CFRange CFRangeMake(CFIndex loc, CFIndex len) {
  CFRange range;
  range.location = loc;
  range.length = len;
  return range;
}

typedef CF_ENUM(CFIndex, CFComparisonResult) {
  // The sign gives the order, so a result can be tested against 0.
  kCFCompareLessThan = -1L,
  kCFCompareEqualTo = 0,
  kCFCompareGreaterThan = 1
};

// The same as passing NULL: the thread's current default allocator is used.
CF_EXPORT const CFAllocatorRef _Nullable kCFAllocatorDefault;
CF_EXPORT const CFAllocatorRef _Nullable kCFAllocatorSystemDefault;
// Neither allocates nor frees; given as a buffer's deallocator, it leaves the memory to the
// caller.
CF_EXPORT const CFAllocatorRef _Nullable kCFAllocatorNull;

// Returns its argument. Balance each retain with one CFRelease; neither call accepts null.
CF_EXPORT CFTypeRef CFRetain(CFTypeRef cf);
CF_EXPORT void CFRelease(CFTypeRef cf);
// Takes over the caller's reference and drops it later, so do not release the object as well.
CF_EXPORT CFTypeRef CFAutorelease(CFTypeRef CF_CONSUMED arg);
CF_EXPORT CFIndex CFGetRetainCount(CFTypeRef cf);
// Compare the result with a type's own GetTypeID function before casting a CFTypeRef of unknown
// kind.
CF_EXPORT CFTypeID CFGetTypeID(CFTypeRef cf);
CF_EXPORT Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2);
// Objects that are equal by CFEqual have equal hashes, but equal hashes do not prove equality.
CF_EXPORT CFHashCode CFHash(CFTypeRef cf);
CF_EXPORT CFStringRef CFCopyDescription(CFTypeRef cf);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
