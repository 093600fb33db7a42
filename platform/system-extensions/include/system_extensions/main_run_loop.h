// The main thread's run loop, run one pass at a time.
#pragma once

#include "system_extensions/wall_clock.h"

namespace sysext {

class MainRunLoop {
 public:
  virtual ~MainRunLoop() = default;

  // Runs one pass in the default mode: handles what is queued on the main
  // queue, waiting for it until limitDate at most, and returns once one
  // source has been handled or the limit date has passed.
  virtual void runOnce(WallTime limitDate) = 0;
};

}  // namespace sysext
