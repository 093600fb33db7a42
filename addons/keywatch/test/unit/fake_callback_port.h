// A CallbackPort for tests: callbacks are small integers disguised as
// handles; it records every queued call and every release, and counts calls
// on handles that were already released.
#pragma once

#include "callback_port.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace keywatch::testing {

inline CallbackHandle handleFor(int id) {
  return reinterpret_cast<CallbackHandle>(static_cast<std::uintptr_t>(id));
}
inline int idOf(CallbackHandle handle) {
  return static_cast<int>(reinterpret_cast<std::uintptr_t>(handle));
}

class FakeCallbackPort final : public CallbackPort {
 public:
  bool queueCall(CallbackHandle callback) noexcept override {
    std::lock_guard lock(mutex_);
    if (released_.count(idOf(callback)) != 0) ++callsAfterRelease_;
    if (closing_.count(idOf(callback)) != 0) {
      ++callsWhileClosing_[idOf(callback)];
      return false;
    }
    queued_.push_back(idOf(callback));
    return true;
  }
  // From now on the callback refuses calls, as one whose environment is
  // ending does.
  void close(int id) {
    std::lock_guard lock(mutex_);
    closing_.insert(id);
  }
  // How often the callback was offered a call after it refused one.
  int callsWhileClosing(int id) const {
    std::lock_guard lock(mutex_);
    auto found = callsWhileClosing_.find(id);
    return found == callsWhileClosing_.end() ? 0 : found->second;
  }
  void release(CallbackHandle callback) noexcept override {
    std::lock_guard lock(mutex_);
    if (!released_.insert(idOf(callback)).second) ++doubleReleases_;
    releaseOrder_.push_back(idOf(callback));
  }

  // The ids queued since the last call, in order.
  std::vector<int> takeQueued() {
    std::lock_guard lock(mutex_);
    return std::exchange(queued_, {});
  }
  std::vector<int> releaseOrder() const {
    std::lock_guard lock(mutex_);
    return releaseOrder_;
  }
  int callsAfterRelease() const {
    std::lock_guard lock(mutex_);
    return callsAfterRelease_;
  }
  int doubleReleases() const {
    std::lock_guard lock(mutex_);
    return doubleReleases_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<int> queued_;
  std::set<int> released_;
  std::set<int> closing_;
  std::map<int, int> callsWhileClosing_;
  std::vector<int> releaseOrder_;
  int callsAfterRelease_ = 0;
  int doubleReleases_ = 0;
};

}  // namespace keywatch::testing
