#include "async_listing.h"

#include <utility>

#include "process_catalog.h"
#include "script_boundary.h"

namespace typecatalog {

ListingQueue::ListingQueue(Napi::Env env, const ResultConverter& converter,
                           napi_finalize environmentEnded, void* owner)
    : env_(env), converter_(converter), waiting_(Napi::Persistent(Napi::Array::New(env))) {
  // Made last: once it exists, the environment owns the owner.
  const napi_status status = napi_create_threadsafe_function(
      env, /*func=*/nullptr, /*async_resource=*/nullptr,
      Napi::String::New(env, "getAvailableFonts"), /*max_queue_size=*/0,
      /*initial_thread_count=*/1, /*thread_finalize_data=*/owner, environmentEnded,
      /*context=*/this, deliver, &calls_);
  NAPI_THROW_IF_FAILED_VOID(env, status);
  // Nothing waits yet: the function alone must not keep the process alive.
  napi_unref_threadsafe_function(env, calls_);
}

void ListingQueue::add(const Napi::Value& callback) {
  // The message Node-API gives a thread-safe function over a non-function.
  if (!callback.IsFunction()) throw nativeError(env_, "Invalid argument");
  Napi::Array waiting = waiting_.Value();
  waiting.Set(tail_, callback);
  // Posted by the script thread itself: the call is queued and runs on a later
  // turn. It fails only when the environment is ending.
  if (napi_call_threadsafe_function(calls_, nullptr, napi_tsfn_nonblocking) != napi_ok) {
    waiting.Set(tail_, env_.Undefined());
    throw nativeError(env_, "could not queue the font listing: the environment is ending");
  }
  if (tail_++ == head_) napi_ref_threadsafe_function(env_, calls_);
}

Napi::Value ListingQueue::takeNext() {
  Napi::Array waiting = waiting_.Value();
  Napi::Value callback = waiting.Get(head_);
  waiting.Set(head_, env_.Undefined());
  if (++head_ == tail_) {
    // Empty again: start over at slot 0 and drop the slots of a burst.
    head_ = tail_ = 0;
    waiting.Set("length", Napi::Number::New(env_, 0));
    napi_unref_threadsafe_function(env_, calls_);
  }
  return callback;
}

void ListingQueue::deliverNext() {
  // One call is posted per waiting callback, so one is waiting.
  if (head_ == tail_) return;
  const Napi::Value callback = takeNext();
  ResultSetPtr fonts = CatalogAccess()->getAvailableFonts();
  napi_value array = collectResults(converter_, std::move(fonts));
  napi_value result = nullptr;
  // this is undefined and there is no error argument. An exception of the
  // callback stays pending.
  napi_call_function(env_, env_.Undefined(), callback, 1, &array, &result);
}

// Runs on the script thread for each posted call. env is null when the
// environment is being torn down: the call is then dropped.
void ListingQueue::deliver(napi_env env, napi_value /*unused*/, void* context,
                           void* /*data*/) noexcept {
  if (env == nullptr) return;
  AtScriptBoundary(env, [&]() -> napi_value {
    static_cast<ListingQueue*>(context)->deliverNext();
    return nullptr;
  });
  // Whatever failed (the callback threw, or the listing could not be made)
  // reaches the runtime as an uncaught exception, as one thrown by a timer's
  // callback would.
  RaiseUncaught(env);
}

}  // namespace typecatalog
