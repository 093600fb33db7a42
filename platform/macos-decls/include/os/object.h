// Stand-in: how libdispatch and os_log objects are typed. In Objective-C
// they are Objective-C objects managed by ARC; in C and C++ they are opaque
// pointers managed with the retain/release calls.
#pragma once

#if defined(__OBJC__)
#include <objc/NSObject.h>
#define OS_OBJECT_USE_OBJC 1
#define OS_OBJECT_HAVE_OBJC_SUPPORT 1
#if __has_feature(objc_arc)
#define OS_OBJECT_USE_OBJC_RETAIN_RELEASE 1
#else
#define OS_OBJECT_USE_OBJC_RETAIN_RELEASE 0
#endif
// Declares the protocol NAME's objects conform to and the handle type
// name##_t, a pointer to such an object.
#define OS_OBJECT_DECL_BASE(name) \
  @protocol OS_##name <NSObject> @end \
  typedef NSObject<OS_##name> *name##_t
#define OS_OBJECT_DECL_SUBCLASS(name, super) \
  @protocol OS_##name <OS_##super> @end \
  typedef NSObject<OS_##name> *name##_t
#else
#define OS_OBJECT_USE_OBJC 0
#define OS_OBJECT_USE_OBJC_RETAIN_RELEASE 0
#if defined(__cplusplus)
#define OS_OBJECT_DECL_BASE(name) \
  struct name##_s {}; \
  typedef struct name##_s *name##_t
#define OS_OBJECT_DECL_SUBCLASS(name, super) \
  struct name##_s : public super##_s {}; \
  typedef struct name##_s *name##_t
#else
#define OS_OBJECT_DECL_BASE(name) typedef struct name##_s *name##_t
#define OS_OBJECT_DECL_SUBCLASS(name, super) typedef struct name##_s *name##_t
#endif
#endif

#define OS_OBJECT_DECL(name) OS_OBJECT_DECL_BASE(name)
#if OS_OBJECT_USE_OBJC
#define OS_OBJECT_BRIDGE __bridge
#else
#define OS_OBJECT_BRIDGE
#endif
// A process-wide object of the library, as its handle type.
#define OS_OBJECT_GLOBAL_OBJECT(type, object) ((OS_OBJECT_BRIDGE type)(void *)&(object))

#define OS_NOTHROW __attribute__((__nothrow__))
#define OS_WARN_RESULT __attribute__((__warn_unused_result__))
#define OS_NOESCAPE __attribute__((__noescape__))
