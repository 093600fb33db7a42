// The script functions of the hotkey addon.
#pragma once

#include "action.h"

#include <napi.h>

namespace keywatch {

// Each function is created with its environment's OwnerId as its data
// (exportDataFor); ownerOf reads it back in a call.
void* exportDataFor(OwnerId owner);
OwnerId ownerOf(const Napi::CallbackInfo& info);

// startHook(): starts the keyboard hook; undefined whether or not it started.
Napi::Value StartHotkeyThreadJS(const Napi::CallbackInfo& info);
// stopHook(): stops a running hook; undefined.
Napi::Value StopHotkeyThreadJS(const Napi::CallbackInfo& info);
// registerCallback({key, modifiers, eventType, callback}): true if registered.
Napi::Value RegisterHotkeyJS(const Napi::CallbackInfo& info);
// unregisterCallback({key}): removes the hotkeys on the key; undefined, or
// false for an unknown key name.
Napi::Value UnregisterHotkeyJS(const Napi::CallbackInfo& info);
// unregisterAllCallbacks(): removes every hotkey the calling environment
// registered; undefined.
Napi::Value UnregisterHotkeysJS(const Napi::CallbackInfo& info);

}  // namespace keywatch
