// Stand-in: the parts of libdispatch our Apple-only sources use: queues,
// timer sources and time values.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdbool.h>
#include <time.h>
#include <TargetConditionals.h>
#include <os/availability.h>
#include <os/object.h>
#include <sys/qos.h>

#if defined(__cplusplus)
#define DISPATCH_EXPORT extern "C"
#else
#define DISPATCH_EXPORT extern
#endif
#define DISPATCH_NONNULL_ALL __attribute__((__nonnull__))
// Tells ARC that the caller receives an owned reference, which it then releases itself. Without
// ARC the caller must balance the create call with dispatch_release.
#define DISPATCH_RETURNS_RETAINED __attribute__((__ns_returns_retained__))

// Parents must precede children: in C++ each subclass line derives one struct from another, which
// needs the complete parent type. That derivation lets a dispatch_queue_main_t pass where a
// dispatch_queue_t is expected.
OS_OBJECT_DECL_BASE(dispatch_object);
OS_OBJECT_DECL_SUBCLASS(dispatch_queue, dispatch_object);
OS_OBJECT_DECL_SUBCLASS(dispatch_queue_global, dispatch_queue);
OS_OBJECT_DECL_SUBCLASS(dispatch_queue_serial, dispatch_queue);
OS_OBJECT_DECL_SUBCLASS(dispatch_queue_main, dispatch_queue_serial);
OS_OBJECT_DECL_SUBCLASS(dispatch_queue_concurrent, dispatch_queue);
OS_OBJECT_DECL_SUBCLASS(dispatch_queue_attr, dispatch_object);
OS_OBJECT_DECL_SUBCLASS(dispatch_source, dispatch_object);
OS_OBJECT_DECL_SUBCLASS(dispatch_group, dispatch_object);
OS_OBJECT_DECL_SUBCLASS(dispatch_semaphore, dispatch_object);

#if !OS_OBJECT_USE_OBJC && !defined(__cplusplus)
// In C every dispatch handle converts to the generic one.
#undef dispatch_object_t
// C has no struct inheritance, so this transparent union lets dispatch_resume take a source or a
// queue without a cast. Arguments are passed as the first member would be, so the members must all
// stay pointers. A handle type not listed here does not convert.
typedef union {
  struct dispatch_object_s *_do;
  struct dispatch_queue_s *_dq;
  struct dispatch_queue_attr_s *_dqa;
  struct dispatch_source_s *_ds;
  struct dispatch_group_s *_dg;
  struct dispatch_semaphore_s *_dsema;
} dispatch_object_u __attribute__((__transparent_union__));
// A macro, because OS_OBJECT_DECL_BASE has already made dispatch_object_t a pointer typedef.
// Declarations below this line take the union instead.
#define dispatch_object_t dispatch_object_u
#endif

#if defined(__BLOCKS__)
typedef void (^dispatch_block_t)(void);
#endif
typedef void (*dispatch_function_t)(void *_Nullable);

typedef uint64_t dispatch_time_t;
#define DISPATCH_TIME_NOW (0ull)
#define DISPATCH_TIME_FOREVER (~0ull)
// One less than DISPATCH_TIME_FOREVER, so the two sentinels stay distinct.
#define DISPATCH_WALLTIME_NOW (~1ull)
// Deltas are in nanoseconds: 250 * NSEC_PER_MSEC is 250000000, a quarter of a second.
#define NSEC_PER_SEC 1000000000ull
#define NSEC_PER_MSEC 1000000ull
// Counts microseconds, so it is no delta for dispatch_time: passed there, 1000000 means one
// millisecond, not one second.
#define USEC_PER_SEC 1000000ull
#define NSEC_PER_USEC 1000ull

typedef qos_class_t dispatch_qos_class_t;
typedef long dispatch_queue_priority_t;
#define DISPATCH_QUEUE_PRIORITY_HIGH 2
#define DISPATCH_QUEUE_PRIORITY_DEFAULT 0
#define DISPATCH_QUEUE_PRIORITY_LOW (-2)
#define DISPATCH_QUEUE_PRIORITY_BACKGROUND INT16_MIN

typedef enum : unsigned long {
  DISPATCH_AUTORELEASE_FREQUENCY_INHERIT = 0,
  DISPATCH_AUTORELEASE_FREQUENCY_WORK_ITEM = 1,
  DISPATCH_AUTORELEASE_FREQUENCY_NEVER = 2,
} dispatch_autorelease_frequency_t;

// A null attribute means serial, so dispatch_queue_create with NULL gives a queue that runs one
// item at a time.
#define DISPATCH_QUEUE_SERIAL NULL
#define DISPATCH_TARGET_QUEUE_DEFAULT NULL

// Source types are addresses of framework-private objects; sources name
// them only through the DISPATCH_SOURCE_TYPE_* macros.
typedef const struct dispatch_source_type_s *dispatch_source_type_t;
DISPATCH_EXPORT const struct dispatch_source_type_s _dispatch_source_type_timer;
DISPATCH_EXPORT const struct dispatch_source_type_s _dispatch_source_type_read;
DISPATCH_EXPORT const struct dispatch_source_type_s _dispatch_source_type_signal;
#define DISPATCH_SOURCE_TYPE_TIMER (&_dispatch_source_type_timer)
#define DISPATCH_SOURCE_TYPE_READ (&_dispatch_source_type_read)
#define DISPATCH_SOURCE_TYPE_SIGNAL (&_dispatch_source_type_signal)

typedef unsigned long dispatch_source_timer_flags_t;
#define DISPATCH_TIMER_STRICT 0x1ul

#pragma clang assume_nonnull begin

DISPATCH_EXPORT dispatch_time_t dispatch_time(dispatch_time_t when, int64_t delta);
DISPATCH_EXPORT dispatch_time_t dispatch_walltime(const struct timespec *_Nullable when, int64_t delta);

// The main queue is an object the library exports; its getter is inline,
// so a program imports _dispatch_main_q and no dispatch_get_main_queue.
DISPATCH_EXPORT struct dispatch_queue_s _dispatch_main_q;
// Only takes the address of the exported object: nothing is created and the caller receives no
// reference to release.
static inline dispatch_queue_main_t dispatch_get_main_queue(void) {
  return OS_OBJECT_GLOBAL_OBJECT(dispatch_queue_main_t, _dispatch_main_q);
}
DISPATCH_EXPORT dispatch_queue_global_t dispatch_get_global_queue(intptr_t identifier, uintptr_t flags);
DISPATCH_EXPORT DISPATCH_RETURNS_RETAINED dispatch_queue_t dispatch_queue_create(const char *_Nullable label, dispatch_queue_attr_t _Nullable attr);
DISPATCH_EXPORT DISPATCH_RETURNS_RETAINED dispatch_queue_t dispatch_queue_create_with_target(const char *_Nullable label, dispatch_queue_attr_t _Nullable attr, dispatch_queue_t _Nullable target) API_AVAILABLE(macos(10.12));
DISPATCH_EXPORT dispatch_queue_attr_t dispatch_queue_attr_make_with_qos_class(dispatch_queue_attr_t _Nullable attr, dispatch_qos_class_t qos_class, int relative_priority) API_AVAILABLE(macos(10.10));
DISPATCH_EXPORT dispatch_queue_attr_t dispatch_queue_attr_make_with_autorelease_frequency(dispatch_queue_attr_t _Nullable attr, dispatch_autorelease_frequency_t frequency) API_AVAILABLE(macos(10.12));
DISPATCH_EXPORT const char *dispatch_queue_get_label(dispatch_queue_t _Nullable queue);
DISPATCH_EXPORT void dispatch_set_target_queue(dispatch_object_t object, dispatch_queue_t _Nullable queue);

#if defined(__BLOCKS__)
DISPATCH_EXPORT void dispatch_async(dispatch_queue_t queue, dispatch_block_t block);
// Waits until the block has finished, which is why the block need not escape. Calling it from work
// already running on the same serial queue deadlocks.
DISPATCH_EXPORT void dispatch_sync(dispatch_queue_t queue, OS_NOESCAPE dispatch_block_t block);
DISPATCH_EXPORT void dispatch_after(dispatch_time_t when, dispatch_queue_t queue, dispatch_block_t block);
// The predicate must start as zero and have static or global storage. It is spelled intptr_t
// because dispatch_once_t, the same type, is declared further down.
DISPATCH_EXPORT void dispatch_once(intptr_t *predicate, OS_NOESCAPE dispatch_block_t block);
#endif
// The context pointer reaches the work function as given; what it points to must stay valid until
// that function has run.
DISPATCH_EXPORT void dispatch_async_f(dispatch_queue_t queue, void *_Nullable context, dispatch_function_t work);
DISPATCH_EXPORT void dispatch_sync_f(dispatch_queue_t queue, void *_Nullable context, dispatch_function_t work);
typedef intptr_t dispatch_once_t;

// A new source delivers nothing until it is activated or resumed, so set its handlers and timer
// first.
DISPATCH_EXPORT DISPATCH_RETURNS_RETAINED dispatch_source_t dispatch_source_create(dispatch_source_type_t type, uintptr_t handle, uintptr_t mask, dispatch_queue_t _Nullable queue);
// Interval and leeway are nanoseconds. An interval of DISPATCH_TIME_FOREVER makes the timer fire
// once.
DISPATCH_EXPORT void dispatch_source_set_timer(dispatch_source_t source, dispatch_time_t start, uint64_t interval, uint64_t leeway);
#if defined(__BLOCKS__)
DISPATCH_EXPORT void dispatch_source_set_event_handler(dispatch_source_t source, dispatch_block_t _Nullable handler);
DISPATCH_EXPORT void dispatch_source_set_cancel_handler(dispatch_source_t source, dispatch_block_t _Nullable handler);
#endif
// Does not interrupt an event handler that is already running. Resources the handler uses are best
// released in the cancel handler, which runs after the last event.
DISPATCH_EXPORT void dispatch_source_cancel(dispatch_source_t source);
DISPATCH_EXPORT intptr_t dispatch_source_testcancel(dispatch_source_t source);
DISPATCH_EXPORT uintptr_t dispatch_source_get_data(dispatch_source_t source);

// Balances one dispatch_suspend; resuming more often than suspending is a fatal error.
DISPATCH_EXPORT void dispatch_resume(dispatch_object_t object);
DISPATCH_EXPORT void dispatch_suspend(dispatch_object_t object);
DISPATCH_EXPORT void dispatch_activate(dispatch_object_t object) API_AVAILABLE(macos(10.12));

DISPATCH_EXPORT DISPATCH_RETURNS_RETAINED dispatch_semaphore_t dispatch_semaphore_create(intptr_t value);
// Returns zero once the count was taken and nonzero on timeout. DISPATCH_TIME_NOW polls without
// blocking.
DISPATCH_EXPORT intptr_t dispatch_semaphore_wait(dispatch_semaphore_t dsema, dispatch_time_t timeout);
DISPATCH_EXPORT intptr_t dispatch_semaphore_signal(dispatch_semaphore_t dsema);

DISPATCH_EXPORT DISPATCH_RETURNS_RETAINED dispatch_group_t dispatch_group_create(void);
// Must come before the work it covers is started, and each enter needs one leave; otherwise a wait
// can return too early or never finish.
DISPATCH_EXPORT void dispatch_group_enter(dispatch_group_t group);
DISPATCH_EXPORT void dispatch_group_leave(dispatch_group_t group);
DISPATCH_EXPORT intptr_t dispatch_group_wait(dispatch_group_t group, dispatch_time_t timeout);

#if OS_OBJECT_USE_OBJC_RETAIN_RELEASE
// Under ARC dispatch objects are retained and released by the compiler.
DISPATCH_EXPORT void dispatch_retain(dispatch_object_t object) __attribute__((unavailable("dispatch objects are managed by ARC")));
// The attribute turns a manual release under ARC into a compile error.
DISPATCH_EXPORT void dispatch_release(dispatch_object_t object) __attribute__((unavailable("dispatch objects are managed by ARC")));
#else
DISPATCH_EXPORT void dispatch_retain(dispatch_object_t object);
DISPATCH_EXPORT void dispatch_release(dispatch_object_t object);
#endif

#pragma clang assume_nonnull end
