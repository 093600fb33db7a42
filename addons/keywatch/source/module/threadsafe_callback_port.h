// Script callbacks as Node-API thread-safe functions.
#pragma once

#include "callback_port.h"

#include <node_api.h>

namespace keywatch {

class ThreadsafeCallbackPort final : public CallbackPort {
 public:
  bool queueCall(CallbackHandle callback) noexcept override;
  void release(CallbackHandle callback) noexcept override;

  // How each queued call runs on the callback's script thread: the script
  // function is called with no arguments, and an exception it throws is
  // raised again as an uncaught exception of its environment (what
  // process.on('uncaughtException') receives), as for any call the runtime
  // makes itself. Given to napi_create_threadsafe_function.
  static void callOnScriptThread(napi_env env, napi_value function, void* context,
                                 void* data) noexcept;

  static CallbackHandle toHandle(napi_threadsafe_function function) {
    return static_cast<CallbackHandle>(function);
  }
  static napi_threadsafe_function toFunction(CallbackHandle callback) {
    return static_cast<napi_threadsafe_function>(callback);
  }
};

}  // namespace keywatch
