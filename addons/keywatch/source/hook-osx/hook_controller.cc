#include "hook_controller.h"

#include <sched.h>

#include <thread>

namespace keywatch {

HookController::HookController(HookBackend& backend) : backend_(backend) {
  pthread_mutex_init(&hook_running_mutex, nullptr);
  pthread_mutex_init(&hook_control_mutex, nullptr);
  pthread_cond_init(&hook_control_cond, nullptr);
}

HookController::~HookController() {
  joinEndedThread();
  pthread_cond_destroy(&hook_control_cond);
  pthread_mutex_destroy(&hook_control_mutex);
  pthread_mutex_destroy(&hook_running_mutex);
}

void HookController::start() {
  if (hook_status == UIOHOOK_SUCCESS && !stopRequested_) return;  // already running
  // After a stop the previous hook thread ends by itself; it must be gone
  // before the tables it uses are refilled.
  joinEndedThread();
  backend_.prepare();
  hookEnable();
}

void HookController::stop() {
  if (hook_status != UIOHOOK_SUCCESS || stopRequested_) return;
  stopRequested_ = true;
  backend_.stop();
}

bool HookController::shutDown(std::chrono::milliseconds limit) {
  stop();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (threadToJoin_ && !hookThreadEnded_.load() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (threadToJoin_ && !hookThreadEnded_.load()) return false;
  joinEndedThread();
  return true;
}

void HookController::joinEndedThread() {
  if (!threadToJoin_) return;
  pthread_join(hook_thread, nullptr);
  threadToJoin_ = false;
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
  self.hookThreadEnded_ = true;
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
