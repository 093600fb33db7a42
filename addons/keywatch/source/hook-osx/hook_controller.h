// Starts and stops the keyboard hook on a thread of its own, with a
// start-up handshake: start() returns once the hook thread reports that the
// hook is running, or that it ended without ever running.
//
// There is one hook per process, whichever script thread asks: start(),
// stop(), shutDown() and status() may be called from any number of threads
// and run one at a time, so at most one hook thread exists.
#pragma once

#include <pthread.h>
#include <uiohook.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// libuiohook 1.2's threaded helpers used this status; its header no longer
// carries it.
#ifndef UIOHOOK_ERROR_THREAD_CREATE
#define UIOHOOK_ERROR_THREAD_CREATE 0x10
#endif

namespace keywatch {

// What the controller needs of the hook itself.
class HookBackend {
 public:
  virtual ~HookBackend() = default;
  // Before every start, on the starting thread (no hook thread runs).
  virtual void prepare() = 0;
  // Runs the hook on the hook thread until it is stopped; reports
  // hookEnabled() once the hook is active and hookDisabled() when it stops.
  // Returns 0 after a normal stop, otherwise a libuiohook status.
  virtual int run() = 0;
  // Asks the running hook to stop; run() then returns.
  virtual int stop() = 0;
};

class HookController {
 public:
  // `endWait` bounds how long a start waits for the thread of a stopped
  // hook to end.
  explicit HookController(HookBackend& backend,
                          std::chrono::milliseconds endWait = std::chrono::seconds(2));
  HookController(const HookController&) = delete;
  HookController& operator=(const HookController&) = delete;
  // Joins a hook thread that has ended. The controller must not be destroyed
  // while a hook runs (the addon's controller is never destroyed).
  ~HookController();

  // Does nothing while the hook runs. Otherwise waits for the previous hook
  // thread to end, prepares the backend and runs the start-up handshake; the
  // outcome is left in status(). When the previous stop failed, the hook is
  // first asked to stop once more. A previous hook thread that has not ended
  // within `endWait` makes the start fail with UIOHOOK_FAILURE, starting
  // nothing: a start waits at most `endWait` (besides the stop request).
  void start();
  // Stops a running hook (once); the hook thread ends by itself afterwards.
  // A hook thread that has already ended is not asked.
  void stop();
  // For the end of the last environment and process exit: stops a running
  // hook and waits, at most `limit`, for its thread to end. Returns whether
  // no hook thread is left.
  bool shutDown(std::chrono::milliseconds limit);
  // UIOHOOK_SUCCESS while the hook a start saw running has not ended,
  // otherwise the failure of the last start, or of the hook that ended by
  // itself (its display gone), UIOHOOK_FAILURE before any start.
  int status();

  // Called on the hook thread by the backend's event callback.
  void hookEnabled();
  void hookDisabled();

 private:
  static void* hook_thread_proc(void* controller);
  void hookEnable();
  // The rest hold operations_.
  bool running() const;
  void requestStop();
  void noteHookEndedByItself();
  bool waitForThreadEnd(std::chrono::milliseconds limit);
  void joinEndedThread();

  HookBackend& backend_;
  const std::chrono::milliseconds endWait_;

  // Serialises start, stop, shutDown and status; guards what follows.
  std::mutex operations_;
  int hook_status = UIOHOOK_FAILURE;
  bool stopRequested_ = false;
  // The last stop request failed and its hook thread has not been joined.
  bool stopFailed_ = false;
  bool threadToJoin_ = false;
  pthread_t hook_thread{};

  // Held by the hook thread while the hook runs.
  pthread_mutex_t hook_running_mutex;
  // Serialises the handshake; held by the hook thread from hook-disabled
  // until it ends.
  pthread_mutex_t hook_control_mutex;
  pthread_cond_t hook_control_cond;

  // Guarded by hook_control_mutex.
  bool threadReported_ = false;
  int hookRunResult_ = UIOHOOK_SUCCESS;

  // Set by the hook thread as its very last step.
  std::mutex endMutex_;
  std::condition_variable endCond_;
  std::atomic<bool> hookThreadEnded_{false};

  // Hook thread only (reset by each new hook thread).
  bool holdsRunningMutex_ = false;
  bool holdsControlMutex_ = false;
};

}  // namespace keywatch
