#include "threadsafe_callback_port.h"

namespace keywatch {

bool ThreadsafeCallbackPort::queueCall(CallbackHandle callback) noexcept {
  // The queue is unbounded, so a blocking call never waits. napi_closing:
  // the function's environment is ending, and it must not be called again.
  // Any other failure loses this one call.
  return napi_call_threadsafe_function(toFunction(callback), nullptr, napi_tsfn_blocking) !=
         napi_closing;
}

void ThreadsafeCallbackPort::callOnScriptThread(napi_env env, napi_value function,
                                                void* /*context*/, void* /*data*/) noexcept {
  // No environment or function: the environment is ending, nothing is called.
  if (env == nullptr || function == nullptr) return;
  napi_value receiver = nullptr;
  if (napi_get_undefined(env, &receiver) != napi_ok) return;
  if (napi_call_function(env, receiver, function, 0, nullptr, nullptr) == napi_ok) return;
  // Left to itself, the runtime would drop the exception with a warning.
  // Nothing is pending when the call failed because the environment is
  // ending.
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) != napi_ok || !pending) return;
  napi_value error = nullptr;
  if (napi_get_and_clear_last_exception(env, &error) != napi_ok) return;
  napi_fatal_exception(env, error);
}

void ThreadsafeCallbackPort::release(CallbackHandle callback) noexcept {
  napi_release_threadsafe_function(toFunction(callback), napi_tsfn_release);
}

}  // namespace keywatch
