#include "environment_roster.h"

namespace keywatch {

OwnerId EnvironmentRoster::attach() {
  std::lock_guard lock(mutex_);
  ++live_;
  return ++lastId_;
}

void EnvironmentRoster::detach(OwnerId owner) {
  // Out of the lists first: the hook thread can no longer reach the
  // callbacks once this returns.
  registry_.removeOwnedBy(owner);
  // Held while stopping, so that an environment attaching meanwhile starts
  // its hook only after this one is gone.
  std::lock_guard lock(mutex_);
  if (live_ > 0) --live_;
  if (live_ == 0) controller_.shutDown(stopLimit_);
}

std::size_t EnvironmentRoster::liveCount() const {
  std::lock_guard lock(mutex_);
  return live_;
}

}  // namespace keywatch
