// The asynchronous listing of installed fonts: a short-lived worker thread
// posts one call back to the script thread through a thread-safe function,
// and the listing itself runs there when the call is delivered.
#pragma once

#include <napi.h>

namespace typecatalog {

// getAvailableFonts(callback): returns undefined at once; the callback later
// receives the array of all installed faces.
Napi::Value getAvailableFontsAsync(const Napi::CallbackInfo& info);

}  // namespace typecatalog
