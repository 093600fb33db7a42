// The edge between the script runtime and the addon's C++: no C++ exception
// may cross it (the runtime calls the addon through C functions, and an
// exception escaping one ends the process through std::terminate).
#pragma once

#include <napi.h>

#include <exception>

namespace keywatch {

// Makes `error` the pending script exception of `env`. When the environment
// is going away (a Worker being terminated) it takes no exception any more;
// the error is then dropped. Never throws.
void throwIntoScript(napi_env env, const Napi::Error& error) noexcept;
// The same with a new Error carrying `message`.
void throwIntoScript(napi_env env, const char* message) noexcept;

// Runs `body` (which returns a napi_value). A C++ exception it throws becomes
// a pending script exception: a Napi::Error as the script error it carries,
// any other (std::bad_alloc, ...) as an Error with its what() text. The
// result is then empty.
template <typename Body>
napi_value atExportBoundary(napi_env env, Body&& body) noexcept {
  try {
    return body();
  } catch (const Napi::Error& error) {
    throwIntoScript(env, error);
  } catch (const std::exception& error) {
    throwIntoScript(env, error.what());
  } catch (...) {
    throwIntoScript(env, "keywatch: unknown native error");
  }
  return nullptr;
}

// The C entry of a script function whose work is `body`, run inside
// atExportBoundary.
using ExportBody = Napi::Value (*)(const Napi::CallbackInfo&);

template <ExportBody body>
napi_value exportEntry(napi_env env, napi_callback_info info) noexcept {
  return atExportBoundary(env, [env, info] {
    Napi::CallbackInfo arguments(env, info);
    return static_cast<napi_value>(body(arguments));
  });
}

}  // namespace keywatch
