// Stand-in: Foundation's scalar types, declaration macros and NSLog.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdarg.h>
#include <limits.h>
#include <sys/types.h>
#include <TargetConditionals.h>
#include <os/availability.h>
#include <objc/objc.h>
#include <objc/NSObjCRuntime.h>

// Provides the macros and scalar types that the other Foundation headers are built on, and the
// logging functions. Most macros become clang attributes that affect memory management or
// warnings; a few expand to nothing, so that declarations using them still parse.
#define NS_RETURNS_RETAINED __attribute__((ns_returns_retained))
#define NS_RETURNS_NOT_RETAINED __attribute__((ns_returns_not_retained))
// Makes ARC keep the receiver alive while the returned pointer is in use.
#define NS_RETURNS_INNER_POINTER __attribute__((objc_returns_inner_pointer))
#define NS_REQUIRES_SUPER __attribute__((objc_requires_super))
#define NS_UNAVAILABLE __attribute__((unavailable))
#define NS_AUTOMATED_REFCOUNT_UNAVAILABLE __attribute__((unavailable("not available in automatic reference counting mode")))

typedef struct _NSZone NSZone;

typedef double NSTimeInterval;

#if defined(__cplusplus)
// Without C linkage, C++ code would look for mangled function names and fail to link.
#define FOUNDATION_EXTERN extern "C"
#else
#define FOUNDATION_EXTERN extern
#endif
#define FOUNDATION_EXPORT FOUNDATION_EXTERN
#define FOUNDATION_IMPORT FOUNDATION_EXTERN

#define NS_ASSUME_NONNULL_BEGIN _Pragma("clang assume_nonnull begin")
#define NS_ASSUME_NONNULL_END _Pragma("clang assume_nonnull end")

// Written after typedef, it first names the type with its fixed integer width and then opens the
// enum body that follows.
#define NS_ENUM(_type, _name) enum _name : _type _name; enum _name : _type
#define NS_CLOSED_ENUM(_type, _name) NS_ENUM(_type, _name)
// In C++ an option set is its integer type, so 0 and or-ed flags pass
// without casts; in C and Objective-C it is a typed enum.
#if defined(__cplusplus)
#define NS_OPTIONS(_type, _name) _type _name; enum __attribute__((flag_enum)) : _name
#else
// The flag_enum attribute tells clang that or-ed combinations are valid values.
#define NS_OPTIONS(_type, _name) enum _name : _type _name; enum __attribute__((flag_enum)) _name : _type
#endif
#define NS_ERROR_ENUM(_domain, _name) NS_ENUM(NSInteger, _name)
#define NS_TYPED_ENUM
#define NS_TYPED_EXTENSIBLE_ENUM
#define NS_STRING_ENUM
#define NS_EXTENSIBLE_STRING_ENUM
#define NS_SWIFT_NAME(_name)
#define NS_SWIFT_UNAVAILABLE(_msg)
#define NS_REFINED_FOR_SWIFT
#define NS_SWIFT_SENDABLE
#define NS_NOESCAPE __attribute__((noescape))
#define NS_FORMAT_FUNCTION(F, A) __attribute__((format(__NSString__, F, A)))
#define NS_FORMAT_ARGUMENT(A) __attribute__((format_arg(A)))
// The 0 wants nil as the last argument; the 1 lets the last named parameter be that nil, so
// arrayWithObjects:nil passes.
#define NS_REQUIRES_NIL_TERMINATION __attribute__((sentinel(0, 1)))
#define NS_INLINE static inline
#define NS_ROOT_CLASS __attribute__((objc_root_class))
#define NS_NONATOMIC_IOSONLY atomic

typedef NS_ENUM(NSInteger, NSComparisonResult) {
  // Counts up from here, giving -1, 0 and 1.
  NSOrderedAscending = -1L,
  NSOrderedSame,
  NSOrderedDescending,
};

// The largest NSInteger, not a negative number, so test a search result for equality with it.
static const NSInteger NSNotFound = NSIntegerMax;

#if defined(__OBJC__)
@class NSString;
NS_ASSUME_NONNULL_BEGIN
FOUNDATION_EXPORT void NSLog(NSString *format, ...) NS_FORMAT_FUNCTION(1, 2);
// The 0 tells the compiler that the arguments sit in a va_list and cannot be checked against the
// format.
FOUNDATION_EXPORT void NSLogv(NSString *format, va_list args) NS_FORMAT_FUNCTION(1, 0);
FOUNDATION_EXPORT NSString *NSStringFromSelector(SEL aSelector);
FOUNDATION_EXPORT NSString *NSStringFromClass(Class aClass);
NS_ASSUME_NONNULL_END
#endif
