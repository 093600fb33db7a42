// WallClock over the system clock.
#pragma once

#include "system_extensions/wall_clock.h"

namespace sysext {

class SystemWallClock final : public WallClock {
 public:
  SystemWallClock() = default;

  WallTime now() const override;
};

}  // namespace sysext
