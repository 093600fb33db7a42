#include "threadsafe_callback_port.h"

namespace keywatch {

void ThreadsafeCallbackPort::queueCall(CallbackHandle callback) noexcept {
  // The queue is unbounded, so a blocking call never waits. A failure (the
  // runtime shutting down) loses this one call.
  napi_call_threadsafe_function(toFunction(callback), nullptr, napi_tsfn_blocking);
}

void ThreadsafeCallbackPort::release(CallbackHandle callback) noexcept {
  napi_release_threadsafe_function(toFunction(callback), napi_tsfn_release);
}

}  // namespace keywatch
