// OperatingSystem over NSProcessInfo. Apple platforms only.
#pragma once

#include "system_extensions/operating_system.h"

namespace sysext::macos {

class MacosOperatingSystem final : public OperatingSystem {
 public:
  MacosOperatingSystem() = default;

  bool isAtLeast(const OperatingSystemVersion& version) const override;
};

}  // namespace sysext::macos
