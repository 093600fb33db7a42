// The wall clock, in seconds as a floating-point count.
#pragma once

#include <chrono>

namespace sysext {

using Seconds = std::chrono::duration<double>;
using WallTime = std::chrono::time_point<std::chrono::system_clock, Seconds>;

class WallClock {
 public:
  virtual ~WallClock() = default;

  virtual WallTime now() const = 0;
};

}  // namespace sysext
