// Stand-in: the unified log. The calls are macros whose format must be a
// string literal; arguments are checked against the format as on a Mac.
#pragma once
#include <stdint.h>
#include <stdbool.h>
#include <os/availability.h>
#include <os/object.h>

OS_OBJECT_DECL_BASE(os_log);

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

// The process-wide default log; reached only through OS_LOG_DEFAULT.
OS_LOG_EXPORT struct os_log_default_s os_log_default_object;
#if OS_OBJECT_USE_OBJC
#define OS_LOG_DEFAULT ((__bridge os_log_t)(void *)&os_log_default_object)
#define OS_LOG_DISABLED ((os_log_t _Nonnull)nil)
#else
#define OS_LOG_DEFAULT ((os_log_t)(void *)&os_log_default_object)
#define OS_LOG_DISABLED ((os_log_t)0)
#endif

#pragma clang assume_nonnull begin
OS_LOG_EXPORT os_log_t os_log_create(const char *subsystem, const char *category) API_AVAILABLE(macos(10.12));
OS_LOG_EXPORT bool os_log_type_enabled(os_log_t oslog, os_log_type_t type) API_AVAILABLE(macos(10.12));
// What the macros below expand to; the format attribute gives the os_log
// format checks (including %{public}/%{private} decorations).
OS_LOG_EXPORT void os_log_emit_checked(os_log_t log, os_log_type_t type, const char *format, ...)
    __attribute__((__format__(__os_log__, 3, 4)));
#pragma clang assume_nonnull end

#define os_log_with_type(log, type, format, ...) \
  os_log_emit_checked((log), (type), "" format "", ##__VA_ARGS__)
#define os_log(log, format, ...) os_log_with_type(log, OS_LOG_TYPE_DEFAULT, format, ##__VA_ARGS__)
#define os_log_info(log, format, ...) os_log_with_type(log, OS_LOG_TYPE_INFO, format, ##__VA_ARGS__)
#define os_log_debug(log, format, ...) os_log_with_type(log, OS_LOG_TYPE_DEBUG, format, ##__VA_ARGS__)
#define os_log_error(log, format, ...) os_log_with_type(log, OS_LOG_TYPE_ERROR, format, ##__VA_ARGS__)
#define os_log_fault(log, format, ...) os_log_with_type(log, OS_LOG_TYPE_FAULT, format, ##__VA_ARGS__)
