#include "hook_controller.h"

#include <sched.h>

namespace keywatch {

HookController::HookController(HookBackend& backend, std::chrono::milliseconds endWait)
    : backend_(backend), endWait_(endWait) {
  pthread_mutex_init(&hook_running_mutex, nullptr);
  pthread_mutex_init(&hook_control_mutex, nullptr);
  pthread_cond_init(&hook_control_cond, nullptr);
}

HookController::~HookController() {
  {
    std::lock_guard lock(operations_);
    joinEndedThread();
  }
  pthread_cond_destroy(&hook_control_cond);
  pthread_mutex_destroy(&hook_control_mutex);
  pthread_mutex_destroy(&hook_running_mutex);
}

void HookController::start() {
  std::lock_guard lock(operations_);
  noteHookEndedByItself();
  if (running()) return;
  // After a stop the previous hook thread ends by itself; it must be gone
  // before the tables it uses are refilled. A stop that failed may have left
  // it running: ask once more, and give up rather than wait for good.
  if (threadToJoin_ && !hookThreadEnded_.load()) {
    if (stopFailed_) requestStop();
    if (!waitForThreadEnd(endWait_)) {
      hook_status = UIOHOOK_FAILURE;
      return;
    }
  }
  joinEndedThread();
  backend_.prepare();
  hookEnable();
}

void HookController::stop() {
  std::lock_guard lock(operations_);
  noteHookEndedByItself();
  if (hook_status != UIOHOOK_SUCCESS || stopRequested_) return;
  stopRequested_ = true;
  requestStop();
}

bool HookController::shutDown(std::chrono::milliseconds limit) {
  std::lock_guard lock(operations_);
  noteHookEndedByItself();
  if (running()) {
    stopRequested_ = true;
    requestStop();
  }
  if (threadToJoin_ && !waitForThreadEnd(limit)) return false;
  joinEndedThread();
  return true;
}

int HookController::status() {
  std::lock_guard lock(operations_);
  noteHookEndedByItself();
  return hook_status;
}

void HookController::requestStop() {
  // A hook thread whose hook has ended needs no stop (and its backend may
  // no longer be able to answer one).
  if (hookThreadEnded_.load()) {
    stopFailed_ = false;
    return;
  }
  stopFailed_ = backend_.stop() != UIOHOOK_SUCCESS;
}

bool HookController::running() const {
  return hook_status == UIOHOOK_SUCCESS && !stopRequested_;
}

void HookController::noteHookEndedByItself() {
  if (!running() || !threadToJoin_ || !hookThreadEnded_.load()) return;
  // The hook ended without a stop (its display went away): from now on it
  // counts as a hook that failed.
  joinEndedThread();
  hook_status = hookRunResult_ != UIOHOOK_SUCCESS ? hookRunResult_ : UIOHOOK_FAILURE;
}

bool HookController::waitForThreadEnd(std::chrono::milliseconds limit) {
  std::unique_lock lock(endMutex_);
  return endCond_.wait_for(lock, limit, [this] { return hookThreadEnded_.load(); });
}

void HookController::joinEndedThread() {
  if (!threadToJoin_) return;
  pthread_join(hook_thread, nullptr);
  threadToJoin_ = false;
  stopFailed_ = false;
}

void HookController::hookEnable() {
  pthread_mutex_lock(&hook_control_mutex);
  hook_status = UIOHOOK_FAILURE;
  stopRequested_ = false;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int policy = SCHED_OTHER;
  pthread_attr_getschedpolicy(&attributes, &policy);
  const int priority = sched_get_priority_max(policy);

  threadReported_ = false;
  hookRunResult_ = UIOHOOK_SUCCESS;
  hookThreadEnded_ = false;
  if (pthread_create(&hook_thread, &attributes, &HookController::hook_thread_proc, this) != 0) {
    hook_status = UIOHOOK_ERROR_THREAD_CREATE;
  } else {
    sched_param parameter{};
    parameter.sched_priority = priority;
    pthread_setschedparam(hook_thread, SCHED_OTHER, &parameter);  // best effort

    while (!threadReported_) pthread_cond_wait(&hook_control_cond, &hook_control_mutex);

    if (pthread_mutex_trylock(&hook_running_mutex) == 0) {
      // Not held: the hook thread ended without the hook running.
      pthread_mutex_unlock(&hook_running_mutex);
      pthread_join(hook_thread, nullptr);
      hook_status = hookRunResult_ != UIOHOOK_SUCCESS ? hookRunResult_ : UIOHOOK_FAILURE;
    } else {
      hook_status = UIOHOOK_SUCCESS;
      threadToJoin_ = true;
    }
  }
  pthread_attr_destroy(&attributes);
  pthread_mutex_unlock(&hook_control_mutex);
}

void* HookController::hook_thread_proc(void* controller) {
  auto& self = *static_cast<HookController*>(controller);
  self.holdsRunningMutex_ = false;
  self.holdsControlMutex_ = false;

  const int result = self.backend_.run();

  // A hook that ended without reporting hook-disabled is not running either.
  if (self.holdsRunningMutex_) {
    self.holdsRunningMutex_ = false;
    pthread_mutex_unlock(&self.hook_running_mutex);
  }
  if (!self.holdsControlMutex_) pthread_mutex_lock(&self.hook_control_mutex);
  self.holdsControlMutex_ = false;
  if (result != UIOHOOK_SUCCESS) self.hookRunResult_ = result;
  self.threadReported_ = true;
  pthread_cond_signal(&self.hook_control_cond);
  pthread_mutex_unlock(&self.hook_control_mutex);
  std::lock_guard lock(self.endMutex_);
  self.hookThreadEnded_ = true;
  self.endCond_.notify_all();
  return nullptr;
}

void HookController::hookEnabled() {
  pthread_mutex_lock(&hook_running_mutex);
  holdsRunningMutex_ = true;
  pthread_mutex_lock(&hook_control_mutex);
  threadReported_ = true;
  pthread_cond_signal(&hook_control_cond);
  pthread_mutex_unlock(&hook_control_mutex);
}

void HookController::hookDisabled() {
  if (!holdsControlMutex_) {
    pthread_mutex_lock(&hook_control_mutex);
    holdsControlMutex_ = true;
  }
  if (holdsRunningMutex_) {
    holdsRunningMutex_ = false;
    pthread_mutex_unlock(&hook_running_mutex);
  }
}

}  // namespace keywatch
