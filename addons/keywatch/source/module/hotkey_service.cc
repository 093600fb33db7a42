#include "hotkey_service.h"

namespace keywatch {

namespace {

HotkeyService* service = nullptr;

// libuiohook frees the key maps its hook thread reads in its own library
// destructor, which runs at process exit after this one (the addon's
// destructors come first, as it depends on libuiohook). A hook left running
// would crash the exiting process on its next key event, so it is stopped
// here first. A hook thread that does not end in time is left running, and
// the patched libuiohook's destructor then leaves its tables to it.
struct StopHookAtExit {
  ~StopHookAtExit() {
    if (service != nullptr) service->controller.shutDown(std::chrono::seconds(2));
  }
} stopHookAtExit;

}  // namespace

HotkeyService& hotkeyService() {
  if (service == nullptr) service = new HotkeyService();
  return *service;
}

}  // namespace keywatch
