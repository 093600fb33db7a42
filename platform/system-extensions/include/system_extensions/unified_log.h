// The system's log, at its default level.
#pragma once

#include <string_view>

namespace sysext {

class UnifiedLog {
 public:
  virtual ~UnifiedLog() = default;

  virtual void logDefault(std::string_view message) = 0;
};

}  // namespace sysext
