// Stand-in: the unified log (Zig brings the rest of os/ but not this one).
// The calls are macros over the compiler's os_log builtins, as on a Mac: the
// format must be a string literal, the arguments are checked against it
// (%{public}/%{private} decorations included), and they are packed into the
// buffer libSystem's _os_log_impl takes.
#pragma once
#include <stdint.h>
#include <stdbool.h>
#include <os/availability.h>
#include <os/object.h>

// An Objective-C class under ARC in Objective-C, an opaque pointer in C and C++.
OS_OBJECT_DECL_CLASS(os_log);

typedef enum : uint8_t {
  OS_LOG_TYPE_DEFAULT = 0x00,
  OS_LOG_TYPE_INFO = 0x01,
  OS_LOG_TYPE_DEBUG = 0x02,
  OS_LOG_TYPE_ERROR = 0x10,
  OS_LOG_TYPE_FAULT = 0x11,
} os_log_type_t;

#if defined(__cplusplus)
#define OS_LOG_EXPORT extern "C"
#else
#define OS_LOG_EXPORT extern
#endif

struct mach_header;
// The image a call is made from (the linker defines it).
OS_LOG_EXPORT struct mach_header __dso_handle;

// The process-wide default log; reached only through OS_LOG_DEFAULT.
OS_LOG_EXPORT struct os_log_s _os_log_default;
#define OS_LOG_DEFAULT OS_OBJECT_GLOBAL_OBJECT(os_log_t, _os_log_default)
#if OS_OBJECT_USE_OBJC
#define OS_LOG_DISABLED ((os_log_t _Nonnull)nil)
#else
#define OS_LOG_DISABLED ((os_log_t)0)
#endif

#pragma clang assume_nonnull begin
OS_LOG_EXPORT os_log_t os_log_create(const char *subsystem, const char *category) API_AVAILABLE(macos(10.12));
OS_LOG_EXPORT bool os_log_type_enabled(os_log_t oslog, os_log_type_t type) API_AVAILABLE(macos(10.12));
// What the macros below expand to: the caller's image, the log, the type,
// the format and the packed arguments.
OS_LOG_EXPORT void _os_log_impl(void *dso, os_log_t log, os_log_type_t type, const char *format,
                                uint8_t *buffer, uint32_t size) API_AVAILABLE(macos(10.12));
#pragma clang assume_nonnull end

#define os_log_with_type(log, type, format, ...)                                          \
  __extension__({                                                                         \
    os_log_t _os_log_target = (log);                                                      \
    os_log_type_t _os_log_kind = (type);                                                  \
    if (os_log_type_enabled(_os_log_target, _os_log_kind)) {                              \
      uint8_t _os_log_buffer[__builtin_os_log_format_buffer_size(format, ##__VA_ARGS__)]; \
      _os_log_impl((void *)&__dso_handle, _os_log_target, _os_log_kind, format,           \
                   (uint8_t *)__builtin_os_log_format(_os_log_buffer, format, ##__VA_ARGS__), \
                   (uint32_t)sizeof(_os_log_buffer));                                     \
    }                                                                                     \
  })
#define os_log(log, format, ...) os_log_with_type(log, OS_LOG_TYPE_DEFAULT, format, ##__VA_ARGS__)
#define os_log_info(log, format, ...) os_log_with_type(log, OS_LOG_TYPE_INFO, format, ##__VA_ARGS__)
#define os_log_debug(log, format, ...) os_log_with_type(log, OS_LOG_TYPE_DEBUG, format, ##__VA_ARGS__)
#define os_log_error(log, format, ...) os_log_with_type(log, OS_LOG_TYPE_ERROR, format, ##__VA_ARGS__)
#define os_log_fault(log, format, ...) os_log_with_type(log, OS_LOG_TYPE_FAULT, format, ##__VA_ARGS__)
