// The hook on libuiohook: its context-free callbacks reach the addon's one
// dispatcher and hook controller.
#pragma once

#include "event_dispatcher.h"
#include "hook_controller.h"

#include <uiohook.h>

#include <cstdarg>

namespace keywatch {

class UiohookBackend final : public HookBackend {
 public:
  // Routes libuiohook's events to `dispatcher` and `controller` from now on.
  // Both must outlive every hook thread; the addon connects its process-wide
  // objects once, at load.
  static void connect(EventDispatcher& dispatcher, HookController& controller);

  void prepare() override;  // refills the key tables, installs the callbacks
  int run() override;       // hook_run(), the thread named "keywatch-hook" meanwhile (Linux)
  int stop() override;      // hook_stop()
};

// libuiohook's event callback, run on the hook thread for every event.
void dispatch_procB(uiohook_event* const event);
// libuiohook's log callback: discards every line.
bool logger_proc(unsigned int level, const char* format, ...);

}  // namespace keywatch
