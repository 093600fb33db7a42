// The boundary between script code and typecatalog's C++: every export, the
// delivery of an asynchronous listing and the module's initialisation run
// inside AtScriptBoundary, so that no C++ exception leaves a callback that
// Node calls. A script error becomes the pending exception; any other C++
// exception (std::bad_alloc, ...) becomes a script Error with its message.
// When the environment is ending (a Worker being terminated) nothing can be
// thrown into it any more, and the failure is dropped: that environment runs
// no more script code anyway.
#pragma once

#include <napi.h>

#include <exception>

namespace typecatalog {

inline void RaiseQuietly(napi_env env, napi_value error) noexcept {
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) != napi_ok || pending) return;
  napi_throw(env, error);  // fails only for an environment that is ending
}

inline void RaiseQuietly(napi_env env, const char* message) noexcept {
  napi_value text = nullptr;
  napi_value error = nullptr;
  if (napi_create_string_utf8(env, message, NAPI_AUTO_LENGTH, &text) != napi_ok ||
      napi_create_error(env, nullptr, text, &error) != napi_ok) {
    return;
  }
  RaiseQuietly(env, error);
}

template <typename Body>
napi_value AtScriptBoundary(napi_env env, Body&& body) noexcept {
  try {
    return body();
  } catch (const Napi::Error& error) {
    napi_value value = nullptr;
    try {
      value = error.Value();
    } catch (...) {
      value = nullptr;
    }
    if (value != nullptr) {
      RaiseQuietly(env, value);
    } else {
      RaiseQuietly(env, "a Node-API call failed");
    }
  } catch (const std::exception& failure) {
    RaiseQuietly(env, failure.what());
  } catch (...) {
    RaiseQuietly(env, "unknown native failure");
  }
  return nullptr;
}

// Hands a script exception left pending by a call that Node did not make from
// script code (a delivery through a thread-safe function) to the runtime as an
// uncaught exception, so that 'uncaughtException' listeners see it as they
// see one thrown by a timer's callback. Left pending, Node would drop it with
// a warning. In an environment that is ending, nothing is raised.
inline void RaiseUncaught(napi_env env) noexcept {
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) != napi_ok || !pending) return;
  napi_value error = nullptr;
  if (napi_get_and_clear_last_exception(env, &error) != napi_ok) return;
  napi_fatal_exception(env, error);  // refused when the environment is ending
}

// A Node-API callback for the export Body.
template <Napi::Value (*Body)(const Napi::CallbackInfo&)>
napi_value ScriptExport(napi_env env, napi_callback_info info) noexcept {
  return AtScriptBoundary(env, [&]() -> napi_value { return Body(Napi::CallbackInfo(env, info)); });
}

}  // namespace typecatalog
