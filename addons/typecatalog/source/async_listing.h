// The asynchronous listings of one script environment (getAvailableFonts).
//
// Callbacks wait in a script array, in call order. For each one the script
// thread posts one call through the environment's thread-safe function; Node
// runs the posted calls on later turns of the event loop, one at a time and
// in order, and each delivery lists the installed faces there, converts them
// and calls the callback at the head of the queue. A waiting listing costs an
// array slot and a queue entry: no thread, no thread-safe function of its own.
#pragma once

#include <napi.h>

#include <cstdint>

#include "js_conversions.h"

namespace typecatalog {

class ListingQueue {
 public:
  // The queue of env; its listings are converted by converter. The queue's
  // thread-safe function lives until the environment ends; environmentEnded
  // (with owner as its data) runs then, when no delivery can run any more: it
  // is the moment to free the queue and its owner.
  ListingQueue(Napi::Env env, const ResultConverter& converter, napi_finalize environmentEnded,
               void* owner);
  ListingQueue(const ListingQueue&) = delete;
  ListingQueue& operator=(const ListingQueue&) = delete;

  // getAvailableFonts(callback): queues the callback, which is called once,
  // on a later turn, after every callback queued before it. Throws
  // Napi::Error when callback is not a function or when the environment is
  // ending.
  void add(const Napi::Value& callback);

 private:
  static void deliver(napi_env env, napi_value unused, void* context, void* data) noexcept;
  // The callback at the head of the queue, taken out of it.
  Napi::Value takeNext();
  void deliverNext();

  Napi::Env env_;
  const ResultConverter& converter_;
  // The waiting callbacks are waiting_[head_] ... waiting_[tail_ - 1].
  Napi::Reference<Napi::Array> waiting_;
  std::uint32_t head_ = 0;
  std::uint32_t tail_ = 0;
  // Kept referenced (keeping the event loop alive) only while a listing waits.
  napi_threadsafe_function calls_ = nullptr;
};

}  // namespace typecatalog
