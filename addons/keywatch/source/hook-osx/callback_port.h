// The seam between the hotkey logic and the script runtime: a registered
// hotkey holds an opaque handle to its script callback, and the logic only
// ever queues a call of it or releases it through this interface.
#pragma once

namespace keywatch {

// Opaque handle of one script callback (in the addon: a Node-API
// thread-safe function).
using CallbackHandle = void*;

class CallbackPort {
 public:
  virtual ~CallbackPort() = default;
  // Queues one call of the callback; it runs later on the script thread.
  // Called on the hook thread; never waits for script code. Returns false
  // when the callback takes no calls any more (its environment is ending):
  // the caller must not queue it again. Any other failure loses this one
  // call and returns true.
  virtual bool queueCall(CallbackHandle callback) noexcept = 0;
  // Gives the handle up; calls already queued are still delivered.
  // Called on the script thread.
  virtual void release(CallbackHandle callback) noexcept = 0;
};

}  // namespace keywatch
