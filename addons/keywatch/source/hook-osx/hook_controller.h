// Starts and stops the keyboard hook on a thread of its own, with a
// start-up handshake: start() returns once the hook thread reports that the
// hook is running, or that it ended without ever running.
#pragma once

#include <pthread.h>
#include <uiohook.h>

#include <atomic>
#include <chrono>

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
  explicit HookController(HookBackend& backend);
  HookController(const HookController&) = delete;
  HookController& operator=(const HookController&) = delete;
  // Joins a hook thread that has ended. The controller must not be destroyed
  // while a hook runs (the addon's controller is never destroyed).
  ~HookController();

  // Script thread. Does nothing while the hook runs. Otherwise waits for the
  // previous hook thread to end, prepares the backend and runs the start-up
  // handshake; the outcome is left in status().
  void start();
  // Script thread. Stops a running hook (once); the hook thread ends by
  // itself afterwards.
  void stop();
  // For process exit: stops a running hook and waits, at most `limit`, for
  // its thread to end. Returns whether no hook thread is left.
  bool shutDown(std::chrono::milliseconds limit);
  // UIOHOOK_SUCCESS once a start saw the hook running, otherwise the failure
  // of the last start (UIOHOOK_FAILURE before any start). Script thread.
  int status() const { return hook_status; }

  // Called on the hook thread by the backend's event callback.
  void hookEnabled();
  void hookDisabled();

 private:
  static void* hook_thread_proc(void* controller);
  void hookEnable();
  void joinEndedThread();

  HookBackend& backend_;

  // Script thread only.
  int hook_status = UIOHOOK_FAILURE;
  bool stopRequested_ = false;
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
  std::atomic<bool> hookThreadEnded_{false};

  // Hook thread only (reset by each new hook thread).
  bool holdsRunningMutex_ = false;
  bool holdsControlMutex_ = false;
};

}  // namespace keywatch
