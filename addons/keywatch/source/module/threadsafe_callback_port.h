// Script callbacks as Node-API thread-safe functions.
#pragma once

#include "callback_port.h"

#include <node_api.h>

namespace keywatch {

class ThreadsafeCallbackPort final : public CallbackPort {
 public:
  bool queueCall(CallbackHandle callback) noexcept override;
  void release(CallbackHandle callback) noexcept override;

  static CallbackHandle toHandle(napi_threadsafe_function function) {
    return static_cast<CallbackHandle>(function);
  }
  static napi_threadsafe_function toFunction(CallbackHandle callback) {
    return static_cast<napi_threadsafe_function>(callback);
  }
};

}  // namespace keywatch
