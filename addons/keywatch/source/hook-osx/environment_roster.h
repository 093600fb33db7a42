// The script environments that have loaded the addon (the main thread,
// Workers, reloaded windows). The hotkey lists and the hook are
// process-wide; this is what ties them to the environments' lives: each
// environment's hotkeys go when it ends, and the hook stops when the last
// one ends.
#pragma once

#include "action.h"
#include "hook_controller.h"
#include "hotkey_registry.h"

#include <chrono>
#include <cstddef>
#include <mutex>

namespace keywatch {

class EnvironmentRoster {
 public:
  // `stopLimit` bounds the wait for the hook thread when the last
  // environment ends.
  EnvironmentRoster(HotkeyRegistry& registry, HookController& controller,
                    std::chrono::milliseconds stopLimit)
      : registry_(registry), controller_(controller), stopLimit_(stopLimit) {}
  EnvironmentRoster(const EnvironmentRoster&) = delete;
  EnvironmentRoster& operator=(const EnvironmentRoster&) = delete;

  // An environment loaded the addon: the id its hotkeys carry. Ids are never
  // given twice.
  OwnerId attach();
  // The environment `owner` ends (on its script thread, before the runtime
  // frees anything of it): its hotkeys are removed and their callbacks
  // released; when it was the last one, the hook is stopped and its thread
  // joined (waiting at most stopLimit). Each attached id once.
  void detach(OwnerId owner);

  std::size_t liveCount() const;

 private:
  HotkeyRegistry& registry_;
  HookController& controller_;
  const std::chrono::milliseconds stopLimit_;

  mutable std::mutex mutex_;
  OwnerId lastId_ = 0;          // guarded by mutex_
  std::size_t live_ = 0;        // guarded by mutex_
};

}  // namespace keywatch
