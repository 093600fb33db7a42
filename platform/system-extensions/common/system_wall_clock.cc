/*
 * Reads the system clock and truncates it to whole Seconds.
 */
#include "system_extensions/system_wall_clock.h"

namespace sysext {

WallTime SystemWallClock::now() const {
  return std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
}

}  // namespace sysext
