// OperatingSystem that reports a version it was given.
#pragma once

#include "system_extensions/operating_system.h"

namespace sysext::standin {

class StandinOperatingSystem final : public OperatingSystem {
 public:
  explicit StandinOperatingSystem(OperatingSystemVersion version) : version_(version) {}

  bool isAtLeast(const OperatingSystemVersion& version) const override { return !(version_ < version); }

 private:
  OperatingSystemVersion version_;
};

}  // namespace sysext::standin
