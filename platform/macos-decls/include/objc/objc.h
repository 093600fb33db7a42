// Stand-in: the Objective-C runtime's basic names.
#pragma once

#if defined(__aarch64__)
typedef bool BOOL;
#define YES true
#define NO false
#else
// Here BOOL is an 8-bit integer, so converting 256 keeps the low byte and gives NO, while the bool
// above gives YES. Compare with zero before storing a wider value.
typedef signed char BOOL;
#define YES ((BOOL)1)
#define NO ((BOOL)0)
#endif

#ifndef nil
#if defined(__cplusplus)
#define nil nullptr
#else
#define nil ((void *)0)
#endif
#endif
#ifndef Nil
#define Nil nil
#endif

#define OBJC_EXPORT extern
#define OBJC_ROOT_CLASS __attribute__((objc_root_class))
#define NS_DESIGNATED_INITIALIZER __attribute__((objc_designated_initializer))
#define OBJC_ARC_UNAVAILABLE __attribute__((unavailable("not available in automatic reference counting mode")))

#if defined(__OBJC__)
@class Protocol;
#endif
