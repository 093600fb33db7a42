#include "async_listing.h"

#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "js_conversions.h"
#include "process_catalog.h"
#include "script_boundary.h"

namespace typecatalog {

namespace {

// One asynchronous listing: the thread that posts its call. Each call has
// its own record, owned by its thread-safe function, whose finalizer joins
// the thread and frees the record. Node runs that finalizer on the
// environment's thread once the call has been delivered, or when the
// environment ends, and frees the function only after it: the thread is
// always done with the function before the function goes away.
struct Listing {
  std::thread thread;
};

// The worker thread: posts the one call and gives up its use of the
// function, so that the function is finalized once the call is delivered.
void postListing(napi_threadsafe_function function) noexcept {
  const napi_status posted =
      napi_call_threadsafe_function(function, nullptr, napi_tsfn_nonblocking);
  // A closing function (its environment is ending) must not be touched
  // again; Node finalizes it.
  if (posted != napi_closing) napi_release_threadsafe_function(function, napi_tsfn_release);
}

// Runs on the script thread for the posted call. env is null when the
// environment is being torn down: the call is then dropped.
void deliver(napi_env env, napi_value callback, void* /*context*/, void* /*data*/) noexcept {
  if (env == nullptr || callback == nullptr) return;
  // An exception of the callback stays pending for the runtime, as for any
  // call it makes into script code; in an environment that is ending, a
  // failure is dropped quietly.
  AtScriptBoundary(env, [&]() -> napi_value {
    Napi::Env scriptEnv(env);
    ResultSetPtr fonts = CatalogAccess()->getAvailableFonts();
    Napi::Array array = collectResults(scriptEnv, std::move(fonts));
    Napi::Function(env, callback).Call(scriptEnv.Undefined(), {array});
    return nullptr;
  });
}

void finishListing(napi_env /*env*/, void* data, void* /*hint*/) noexcept {
  std::unique_ptr<Listing> listing(static_cast<Listing*>(data));
  if (!listing->thread.joinable()) return;  // the thread never started
  try {
    listing->thread.join();
  } catch (const std::system_error&) {
    listing->thread.detach();
  }
}

}  // namespace

Napi::Value getAvailableFontsAsync(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  auto listing = std::make_unique<Listing>();

  // The callback is not tested here: creating the function rejects what is
  // not a function.
  napi_threadsafe_function function = nullptr;
  const napi_status status = napi_create_threadsafe_function(
      env, info[0], /*async_resource=*/nullptr, Napi::String::New(env, "getAvailableFonts"),
      /*max_queue_size=*/0, /*initial_thread_count=*/1, /*thread_finalize_data=*/listing.get(),
      finishListing, /*context=*/nullptr, deliver, &function);
  NAPI_THROW_IF_FAILED(env, status, Napi::Value());
  Listing* const owned = listing.release();  // the function's finalizer frees it

  try {
    owned->thread = std::thread(postListing, function);
  } catch (const std::system_error& error) {
    // Nothing will ever post through the function: let it go now.
    napi_release_threadsafe_function(function, napi_tsfn_abort);
    throw nativeError(env, std::string("could not start the font listing thread: ") +
                               error.what());
  }
  return env.Undefined();
}

}  // namespace typecatalog
