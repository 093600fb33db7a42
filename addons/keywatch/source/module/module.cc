// keywatch: global hotkeys for script code. Registers the five script
// functions; the hotkey logic lives in ../hook-osx.
#include "hotkey_exports.h"
#include "hotkey_service.h"

#include <napi.h>

namespace keywatch {

Napi::Object Init(Napi::Env env, Napi::Object exports) {
  hotkeyService();  // the registry and hook exist from load on
  exports.Set("startHook", Napi::Function::New(env, StartHotkeyThreadJS, "startHook"));
  exports.Set("stopHook", Napi::Function::New(env, StopHotkeyThreadJS, "stopHook"));
  exports.Set("registerCallback", Napi::Function::New(env, RegisterHotkeyJS, "registerCallback"));
  exports.Set("unregisterCallback",
              Napi::Function::New(env, UnregisterHotkeyJS, "unregisterCallback"));
  exports.Set("unregisterAllCallbacks",
              Napi::Function::New(env, UnregisterHotkeysJS, "unregisterAllCallbacks"));
  return exports;
}

}  // namespace keywatch

static Napi::Object main_node(Napi::Env env, Napi::Object exports) {
  return keywatch::Init(env, exports);
}

NODE_API_MODULE(keywatch, main_node)
