// UnifiedLog over os_log with the default log object. Apple platforms only.
#pragma once

#include "system_extensions/unified_log.h"

namespace sysext::macos {

class MacosUnifiedLog final : public UnifiedLog {
 public:
  MacosUnifiedLog() = default;

  void logDefault(std::string_view message) override;
};

}  // namespace sysext::macos
