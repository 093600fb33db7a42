#include "export_boundary.h"

namespace keywatch {

void throwIntoScript(napi_env env, const Napi::Error& error) noexcept {
  napi_value value = nullptr;
  try {
    value = error.Value();
  } catch (...) {
    // The error object cannot be reached: the environment is going away.
    return;
  }
  if (value == nullptr) {
    throwIntoScript(env, error.what());
    return;
  }
  // Fails (and is ignored) when the environment takes no exceptions.
  napi_throw(env, value);
}

void throwIntoScript(napi_env env, const char* message) noexcept {
  napi_throw_error(env, nullptr, message);
}

}  // namespace keywatch
