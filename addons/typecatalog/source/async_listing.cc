#include "async_listing.h"

#include <exception>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

#include "js_conversions.h"
#include "process_catalog.h"

namespace typecatalog {

namespace {

// The call a worker posts: run on the script thread with the environment and
// the script callback.
using Delivery = std::function<void(Napi::Env, Napi::Function)>;

// The thread-safe function of the most recent asynchronous call. Written by
// the script thread before it starts the worker that reads it, and only
// replaced after that worker has been joined.
napi_threadsafe_function napi_thread = nullptr;
// A thread slot that, when the process exits with its thread not yet joined
// (process.exit() before the thread-safe function was finalized), lets the
// thread go instead of ending the process through std::terminate. The
// worker only posts one call, so nothing waits for it.
class WorkerSlot {
 public:
  WorkerSlot() = default;
  WorkerSlot(const WorkerSlot&) = delete;
  WorkerSlot& operator=(const WorkerSlot&) = delete;
  ~WorkerSlot() {
    if (thread_.joinable()) thread_.detach();
  }

  void start(void (*run)()) { thread_ = std::thread(run); }
  void joinIfRunning() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

// The most recent worker. Touched by the script thread only.
WorkerSlot worker_thread;

void joinWorker() { worker_thread.joinIfRunning(); }

void worker() {
  auto callable = std::make_unique<Delivery>([](Napi::Env env, Napi::Function callback) {
    Napi::Array fonts = collectResults(env, processCatalog().getAvailableFonts());
    callback.Call(env.Undefined(), {fonts});
  });
  const napi_status posted =
      napi_call_threadsafe_function(napi_thread, callable.get(), napi_tsfn_nonblocking);
  if (posted == napi_ok) callable.release();  // the delivery owns it now
  // Give up this thread's use of the function, so that it is finalized once
  // the call has been delivered. A closing function (the environment is
  // ending) must not be touched again; the runtime finalizes it.
  if (posted != napi_closing) napi_release_threadsafe_function(napi_thread, napi_tsfn_release);
}

// Runs on the script thread for each posted call; env is null when the
// environment is being torn down and the call is dropped.
void deliver(napi_env env, napi_value callback, void* /*context*/, void* data) {
  std::unique_ptr<Delivery> callable(static_cast<Delivery*>(data));
  if (env == nullptr || callback == nullptr || !callable) return;
  try {
    (*callable)(Napi::Env(env), Napi::Function(env, callback));
  } catch (const Napi::Error& error) {
    // An exception of the callback (or of the listing) stays pending for the
    // runtime, as for any call it makes into script code.
    error.ThrowAsJavaScriptException();
  } catch (const std::exception& failure) {
    nativeError(Napi::Env(env), failure.what()).ThrowAsJavaScriptException();
  }
}

void finalizeThreadsafeFunction(napi_env /*env*/, void* /*data*/, void* /*hint*/) {
  joinWorker();
}

}  // namespace

Napi::Value getAvailableFontsAsync(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  const napi_value callback = info[0];

  // The previous worker has posted its call once it has ended; only then may
  // the handle it reads be replaced.
  joinWorker();

  napi_threadsafe_function created = nullptr;
  const napi_status status = napi_create_threadsafe_function(
      env, callback, /*async_resource=*/nullptr, Napi::String::New(env, "getAvailableFonts"),
      /*max_queue_size=*/0, /*initial_thread_count=*/1, /*thread_finalize_data=*/nullptr,
      finalizeThreadsafeFunction, /*context=*/nullptr, deliver, &created);
  NAPI_THROW_IF_FAILED(env, status, Napi::Value());
  napi_thread = created;

  try {
    worker_thread.start(worker);
  } catch (const std::system_error& error) {
    // Nothing will ever post through the function: let it go now.
    napi_release_threadsafe_function(created, napi_tsfn_abort);
    throw nativeError(env, std::string("could not start the font listing thread: ") +
                               error.what());
  }
  return env.Undefined();
}

}  // namespace typecatalog
