/*
 * Implements the functions that script calls to start and stop the hook and to add and remove
 * hotkeys. Each works on the service shared through hotkeyService(), with the calling environment
 * identified by the owner number stored in the function's data pointer. Registration turns a
 * script object into an Action whose callback is a thread-safe function, and ownership of that
 * handle passes to the registry once add() succeeds. C++ exceptions are left to propagate to the
 * export boundary, which turns them into script errors.
 */
#include "hotkey_exports.h"

#include "action.h"
#include "hotkey_service.h"
#include "key_names.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace keywatch {

namespace {

// One line on standard output, flushed at once.
void printLine(std::string_view prefix, std::string_view text) {
  // Written by length, since a string_view need not end in a null character.
  std::fwrite(prefix.data(), 1, prefix.size(), stdout);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The key code for a key name, or nothing (with the message) when the name
// is unknown or names a modifier mask rather than a key.
std::optional<std::uint16_t> keyCodeForName(const std::string& name) {
  std::optional<std::int32_t> value = lookupKeyName(name);
  // "Shift" is in the table with a mask as its value, so the lookup alone would accept it.
  if (!value || isModifierMaskName(name)) {
    printLine("Key not found!, key received: ", name);
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(*value);
}

std::string keyOf(const Napi::Object& hotkey) {
  // A missing key property becomes the text "undefined", which is no key name and so is refused
  // like any unknown one.
  return hotkey.Get("key").ToString().Utf8Value();
}

// Wraps the script function as a thread-safe function that the hook thread
// can queue calls to. Throws when `callback` is not a function.
napi_threadsafe_function createCallback(Napi::Env env, Napi::Value callback,
                                        std::uint16_t keyCode) {
  Napi::String resourceName = Napi::String::New(env, "Hotkey: " + std::to_string(keyCode));
  napi_threadsafe_function function = nullptr;
  // A queue size of 0 means no limit. The single initial thread count is the one reference that a
  // later release gives up.
  napi_status status = napi_create_threadsafe_function(
      env, callback, nullptr, resourceName, /*max_queue_size=*/0,
      /*initial_thread_count=*/1, nullptr, nullptr, nullptr,
      &ThreadsafeCallbackPort::callOnScriptThread, &function);
  NAPI_THROW_IF_FAILED(env, status, nullptr);
  return function;
}

}  // namespace

void* exportDataFor(OwnerId owner) {
  // The number itself travels as the pointer value; nothing is allocated, and the pointer must not
  // be dereferenced. ownerOf() reverses the cast.
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(owner));
}

OwnerId ownerOf(const Napi::CallbackInfo& info) {
  return static_cast<OwnerId>(reinterpret_cast<std::uintptr_t>(info.Data()));
}

Napi::Value StartHotkeyThreadJS(const Napi::CallbackInfo& info) {
  // A failed start is not reported here; it shows in the controller's status(). The call can block
  // the script thread while an earlier hook thread ends.
  hotkeyService().controller.start();
  return info.Env().Undefined();
}

Napi::Value StopHotkeyThreadJS(const Napi::CallbackInfo& info) {
  hotkeyService().controller.stop();
  return info.Env().Undefined();
}

Napi::Value RegisterHotkeyJS(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  Napi::Object hotkey = info[0].ToObject();
  std::optional<std::uint16_t> keyCode = keyCodeForName(keyOf(hotkey));
  if (!keyCode) return Napi::Boolean::New(env, false);

  Napi::Object modifiers = hotkey.Get("modifiers").ToObject();
  ModifierFlags flags;
  flags.shift = modifiers.Get("shift").ToBoolean();
  flags.ctrl = modifiers.Get("ctrl").ToBoolean();
  flags.alt = modifiers.Get("alt").ToBoolean();
  flags.meta = modifiers.Get("meta").ToBoolean();

  Action action;
  action.keyCode = *keyCode;
  action.modifiers = requiredModifiers(flags);
  // Released means armed: the dispatcher skips a key-down record whose last event is pressed.
  action.lastEvent = EVENT_KEY_RELEASED;
  action.owner = ownerOf(info);

  // Property reads can throw, so they come before the callback exists and there is nothing to
  // release yet.
  const std::string eventType = hotkey.Get("eventType").ToString().Utf8Value();
  napi_threadsafe_function callback = createCallback(env, hotkey.Get("callback"), *keyCode);
  // From here until add() succeeds this function owns the handle, and every early exit has to
  // release it.
  action.callback = ThreadsafeCallbackPort::toHandle(callback);

  HotkeyService& service = hotkeyService();
  if (eventType == "registerKeydown") {
    action.eventType = EVENT_KEY_PRESSED;
  } else if (eventType == "registerKeyup") {
    action.eventType = EVENT_KEY_RELEASED;
  } else {
    printLine("Invalid event receive: ", eventType);
    service.port.release(action.callback);
    return Napi::Boolean::New(env, false);
  }
  try {
    service.registry.add(std::move(action));
  } catch (...) {
    // The record was moved into add() and may be gone, so the handle is rebuilt from the local
    // callback.
    service.port.release(ThreadsafeCallbackPort::toHandle(callback));
    throw;
  }
  return Napi::Boolean::New(env, true);
}

Napi::Value UnregisterHotkeyJS(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  Napi::Object hotkey = info[0].ToObject();
  std::optional<std::uint16_t> keyCode = keyCodeForName(keyOf(hotkey));
  if (!keyCode) return Napi::Boolean::New(env, false);
  // Only the key counts here: modifiers and eventType in the object are not read. The result is
  // undefined even if nothing matched; false means the name was refused.
  hotkeyService().registry.removeKey(*keyCode);
  return env.Undefined();
}

Napi::Value UnregisterHotkeysJS(const Napi::CallbackInfo& info) {
  // Other environments keep their hotkeys, and the hook keeps running.
  hotkeyService().registry.removeOwnedBy(ownerOf(info));
  return info.Env().Undefined();
}

}  // namespace keywatch
