// Stand-in: the Core Foundation run loop of a thread.
#pragma once
#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFString.h>

// Runs a thread's event loop and attaches work to it. A source or observer is created, added to a
// run loop under a mode, and called while the loop runs in that mode. To hand work over from
// another thread, signal a source and then wake the run loop, since signalling alone does not end
// its sleep. Invalidate and release a source once it is no longer needed.
CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

typedef struct CF_BRIDGED_MUTABLE_TYPE(id) __CFRunLoop *CFRunLoopRef;
typedef CFStringRef CFRunLoopMode CF_EXTENSIBLE_STRING_ENUM;
typedef double CFTimeInterval;

typedef CF_ENUM(SInt32, CFRunLoopRunResult) {
  // Finished means the mode had no sources or timers left to wait for.
  kCFRunLoopRunFinished = 1,
  kCFRunLoopRunStopped = 2,
  kCFRunLoopRunTimedOut = 3,
  kCFRunLoopRunHandledSource = 4
};

CF_EXPORT const CFRunLoopMode kCFRunLoopDefaultMode;
// Stands for a set of modes. Use it to add sources or observers, not as the mode to run in.
CF_EXPORT const CFRunLoopMode kCFRunLoopCommonModes;

CF_EXPORT CFTypeID CFRunLoopGetTypeID(void);
// Belongs to the calling thread and is borrowed, so do not release it.
CF_EXPORT CFRunLoopRef CFRunLoopGetCurrent(void);
CF_EXPORT CFRunLoopRef CFRunLoopGetMain(void);
// Runs in the default mode and blocks until the loop is stopped or has nothing left to serve.
CF_EXPORT void CFRunLoopRun(void);
// With 0 seconds, makes one pass without waiting.
CF_EXPORT CFRunLoopRunResult CFRunLoopRunInMode(CFRunLoopMode mode, CFTimeInterval seconds, Boolean returnAfterSourceHandled);
CF_EXPORT void CFRunLoopStop(CFRunLoopRef rl);
CF_EXPORT void CFRunLoopWakeUp(CFRunLoopRef rl);
CF_EXPORT Boolean CFRunLoopIsWaiting(CFRunLoopRef rl);
// Null when the loop is not running; otherwise the caller releases the copy.
CF_EXPORT CFRunLoopMode _Nullable CFRunLoopCopyCurrentMode(CFRunLoopRef rl);

// Sources: version 0 sources are signalled by hand and then performed on
// the run loop's thread.
typedef struct CF_BRIDGED_MUTABLE_TYPE(id) __CFRunLoopSource *CFRunLoopSourceRef;
typedef struct {
  // Set to 0 for the layout below.
  CFIndex version;
  // Passed to each callback. Unless retain and release are given, the owner must keep it alive as
  // long as the source can fire.
  void *_Nullable info;
  const void *_Nonnull (*_Nullable retain)(const void *_Nonnull info);
  void (*_Nullable release)(const void *_Nonnull info);
  CFStringRef _Nonnull (*_Nullable copyDescription)(const void *_Nonnull info);
  Boolean (*_Nullable equal)(const void *_Nonnull info1, const void *_Nonnull info2);
  CFHashCode (*_Nullable hash)(const void *_Nonnull info);
  // Called when the source is added to a run loop mode; cancel is its counterpart on removal or
  // invalidation.
  void (*_Nullable schedule)(void *_Nullable info, CFRunLoopRef _Nonnull rl, CFRunLoopMode _Nonnull mode);
  void (*_Nullable cancel)(void *_Nullable info, CFRunLoopRef _Nonnull rl, CFRunLoopMode _Nonnull mode);
  // The one callback that must be set: it does the source's work.
  void (*_Nonnull perform)(void *_Nullable info);
} CFRunLoopSourceContext;

// Copies the context, so that struct may be a local variable. Lower order values are served first.
CF_EXPORT CFRunLoopSourceRef _Nullable CFRunLoopSourceCreate(CFAllocatorRef _Nullable allocator, CFIndex order,
                                                             CFRunLoopSourceContext *context);
CF_EXPORT void CFRunLoopSourceGetContext(CFRunLoopSourceRef source, CFRunLoopSourceContext *context);
// Marks the source as ready. Several signals before the loop gets to it lead to one perform call,
// so keep pending work in a queue of your own.
CF_EXPORT void CFRunLoopSourceSignal(CFRunLoopSourceRef source);
// Removes the source from its run loops and stops it from firing again; the caller's reference
// still has to be released.
CF_EXPORT void CFRunLoopSourceInvalidate(CFRunLoopSourceRef source);
CF_EXPORT void CFRunLoopAddSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFRunLoopMode mode);
CF_EXPORT void CFRunLoopRemoveSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFRunLoopMode mode);
CF_EXPORT Boolean CFRunLoopContainsSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFRunLoopMode mode);

// Observers: called at the run loop's stages.
typedef struct CF_BRIDGED_MUTABLE_TYPE(id) __CFRunLoopObserver *CFRunLoopObserverRef;
typedef CF_OPTIONS(CFOptionFlags, CFRunLoopActivity) {
  // Each stage is one bit, so an observer can ask for several: BeforeWaiting | Exit is 0x20 | 0x80
  // = 0xA0.
  kCFRunLoopEntry = (1UL << 0),
  kCFRunLoopBeforeTimers = (1UL << 1),
  kCFRunLoopBeforeSources = (1UL << 2),
  kCFRunLoopBeforeWaiting = (1UL << 5),
  kCFRunLoopAfterWaiting = (1UL << 6),
  kCFRunLoopExit = (1UL << 7),
  kCFRunLoopAllActivities = 0x0FFFFFFFU
};
typedef struct {
  CFIndex version;
  void *_Nullable info;
  const void *_Nonnull (*_Nullable retain)(const void *_Nonnull info);
  void (*_Nullable release)(const void *_Nonnull info);
  CFStringRef _Nonnull (*_Nullable copyDescription)(const void *_Nonnull info);
} CFRunLoopObserverContext;
typedef void (*CFRunLoopObserverCallBack)(CFRunLoopObserverRef observer, CFRunLoopActivity activity,
                                          void *_Nullable info);
// With repeats false, the observer is invalidated after its first call.
CF_EXPORT CFRunLoopObserverRef _Nullable CFRunLoopObserverCreate(CFAllocatorRef _Nullable allocator,
                                                                 CFOptionFlags activities, Boolean repeats,
                                                                 CFIndex order, CFRunLoopObserverCallBack callout,
                                                                 CFRunLoopObserverContext *_Nullable context);
CF_EXPORT void CFRunLoopObserverInvalidate(CFRunLoopObserverRef observer);
CF_EXPORT void CFRunLoopAddObserver(CFRunLoopRef rl, CFRunLoopObserverRef observer, CFRunLoopMode mode);
CF_EXPORT void CFRunLoopRemoveObserver(CFRunLoopRef rl, CFRunLoopObserverRef observer, CFRunLoopMode mode);
CF_EXPORT Boolean CFRunLoopContainsObserver(CFRunLoopRef rl, CFRunLoopObserverRef observer, CFRunLoopMode mode);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
