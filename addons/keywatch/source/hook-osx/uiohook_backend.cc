#include "uiohook_backend.h"

#include "key_names.h"

#ifdef __APPLE__
#include <CoreFoundation/CoreFoundation.h>
#else
#include <pthread.h>
#endif

namespace keywatch {

namespace {

// Set once at load, before any hook thread exists; read-only afterwards.
EventDispatcher* connectedDispatcher = nullptr;
HookController* connectedController = nullptr;

}  // namespace

void UiohookBackend::connect(EventDispatcher& dispatcher, HookController& controller) {
  connectedDispatcher = &dispatcher;
  connectedController = &controller;
}

void UiohookBackend::prepare() {
  storeStringKeyCodes();
  hook_set_logger_proc(&logger_proc);
  hook_set_dispatch_proc(&dispatch_procB);
}

int UiohookBackend::run() {
#ifdef __APPLE__
  return hook_run();
#else
  // A name to tell the hook thread by in the system's thread list while it
  // runs the hook. The thread's own name comes back before it ends: an ended
  // thread stays listed for a moment after it has been joined, beside the
  // next hook thread.
  char ownName[16] = "";
  pthread_getname_np(pthread_self(), ownName, sizeof ownName);
  pthread_setname_np(pthread_self(), "keywatch-hook");
  const int result = hook_run();
  pthread_setname_np(pthread_self(), ownName);
  return result;
#endif
}

int UiohookBackend::stop() { return hook_stop(); }

void dispatch_procB(uiohook_event* const event) {
  switch (event->type) {
    case EVENT_HOOK_ENABLED:
      connectedController->hookEnabled();
      break;
    case EVENT_HOOK_DISABLED:
      connectedController->hookDisabled();
#ifdef __APPLE__
      // The hook's run loop work is over; let the main run loop return too.
      CFRunLoopStop(CFRunLoopGetMain());
#endif
      break;
    default:
      connectedDispatcher->dispatch(*event);
      break;
  }
}

bool logger_proc(unsigned int /*level*/, const char* /*format*/, ...) { return false; }

}  // namespace keywatch
