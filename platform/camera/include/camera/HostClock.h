#pragma once
// The host-time clock: the time base of the camera's streams.

#include "camera/MediaTime.h"

namespace camera {

class HostClock {
 public:
  virtual ~HostClock() = default;
  // The current host time. Monotonic; may be called on any thread.
  virtual MediaTime now() const = 0;
};

}  // namespace camera
