#include "threadsafe_callback_port.h"

namespace keywatch {

bool ThreadsafeCallbackPort::queueCall(CallbackHandle callback) noexcept {
  // The queue is unbounded, so a blocking call never waits. napi_closing:
  // the function's environment is ending, and it must not be called again.
  // Any other failure loses this one call.
  return napi_call_threadsafe_function(toFunction(callback), nullptr, napi_tsfn_blocking) !=
         napi_closing;
}

void ThreadsafeCallbackPort::release(CallbackHandle callback) noexcept {
  napi_release_threadsafe_function(toFunction(callback), napi_tsfn_release);
}

}  // namespace keywatch
