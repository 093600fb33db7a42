// keywatch: global hotkeys for script code. Registers the five script
// functions in each environment that loads the addon, and ties the
// environment's hotkeys to its life; the hotkey logic lives in ../hook-osx.
#include "export_boundary.h"
#include "hotkey_exports.h"
#include "hotkey_service.h"

#include <napi.h>

#include <cstdint>

namespace keywatch {

namespace {

// The environment ends: the runtime runs this on its script thread before it
// frees the environment's thread-safe functions.
void environmentEnds(void* owner) {
  hotkeyService().roster.detach(static_cast<OwnerId>(reinterpret_cast<std::uintptr_t>(owner)));
}

template <ExportBody body>
void setExport(Napi::Env env, Napi::Object exports, const char* name, OwnerId owner) {
  napi_value function = nullptr;
  napi_status status = napi_create_function(env, name, NAPI_AUTO_LENGTH, &exportEntry<body>,
                                            exportDataFor(owner), &function);
  NAPI_THROW_IF_FAILED_VOID(env, status);
  exports.Set(name, function);
}

}  // namespace

Napi::Object Init(Napi::Env env, Napi::Object exports) {
  HotkeyService& service = hotkeyService();  // the registry and hook exist from load on
  const OwnerId owner = service.roster.attach();
  napi_status status = napi_add_env_cleanup_hook(env, environmentEnds, exportDataFor(owner));
  if (status != napi_ok) {
    service.roster.detach(owner);
    NAPI_THROW_IF_FAILED(env, status, exports);
  }
  setExport<StartHotkeyThreadJS>(env, exports, "startHook", owner);
  setExport<StopHotkeyThreadJS>(env, exports, "stopHook", owner);
  setExport<RegisterHotkeyJS>(env, exports, "registerCallback", owner);
  setExport<UnregisterHotkeyJS>(env, exports, "unregisterCallback", owner);
  setExport<UnregisterHotkeysJS>(env, exports, "unregisterAllCallbacks", owner);
  return exports;
}

}  // namespace keywatch

static Napi::Object main_node(Napi::Env env, Napi::Object exports) {
  return keywatch::Init(env, exports);
}

// A failure while registering (an environment going away while its script
// loads the addon) leaves that environment without exports, and nothing
// else happens.
static napi_value register_keywatch(napi_env env, napi_value exports) {
  return keywatch::atExportBoundary(env, [env, exports] {
    return static_cast<napi_value>(main_node(Napi::Env(env), Napi::Object(env, exports)));
  });
}

NAPI_MODULE(keywatch, register_keywatch)
