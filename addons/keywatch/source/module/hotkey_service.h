// The addon's process-wide hotkey objects: the registry, the dispatcher that
// libuiohook's callback reaches, the hook controller, and the roster of the
// script environments that loaded the addon.
#pragma once

#include "environment_roster.h"
#include "event_dispatcher.h"
#include "hook_controller.h"
#include "hotkey_registry.h"
#include "threadsafe_callback_port.h"
#include "uiohook_backend.h"

namespace keywatch {

struct HotkeyService {
  HotkeyService() { UiohookBackend::connect(dispatcher, controller); }

  ThreadsafeCallbackPort port;
  HotkeyRegistry registry{port};
  EventDispatcher dispatcher{registry, port};
  UiohookBackend backend;
  HookController controller{backend};
  EnvironmentRoster roster{registry, controller, std::chrono::seconds(2)};
};

// Created on first use (at module registration, on the script thread) and
// never destroyed: a hook thread can outlive the script environment. At
// process exit a running hook is stopped before libuiohook is torn down.
HotkeyService& hotkeyService();

}  // namespace keywatch
