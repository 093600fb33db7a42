// The main run loop (NSRunLoop) and the main dispatch queue. Apple
// platforms only.
#pragma once

#include "system_extensions/main_queue.h"
#include "system_extensions/main_run_loop.h"
#include "system_extensions/wall_clock.h"

namespace sysext::macos {

class MacosMainRunLoop final : public MainQueue, public MainRunLoop {
 public:
  // `clock` is the one limit dates are read against.
  explicit MacosMainRunLoop(const WallClock& clock);

  void post(Task task) override;
  void runOnce(WallTime limitDate) override;

 private:
  const WallClock& clock_;
};

}  // namespace sysext::macos
