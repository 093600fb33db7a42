// OperatingSystem that reports a version it was given.
#pragma once

#include "system_extensions/operating_system.h"

namespace sysext::sim {

class SimOperatingSystem final : public OperatingSystem {
 public:
  explicit SimOperatingSystem(OperatingSystemVersion version) : version_(version) {}

  bool isAtLeast(const OperatingSystemVersion& version) const override { return !(version_ < version); }

 private:
  OperatingSystemVersion version_;
};

}  // namespace sysext::sim
