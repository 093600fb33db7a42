/*
 * Applies settings to the calling thread through pthread and, on Linux, prctl; elsewhere the
 * wake-up request does nothing.
 */
#include "current_thread.h"

#include <pthread.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace camera::standin {

void nameCurrentThread(const std::string& label) {
  const std::string name = label.substr(0, 15);
#if defined(__APPLE__)
  pthread_setname_np(name.c_str());
#else
  pthread_setname_np(pthread_self(), name.c_str());
#endif
}

void requestPreciseWakeups() {
#if defined(__linux__)
  // One nanosecond; 0 would restore the default slack.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

}  // namespace camera::standin
