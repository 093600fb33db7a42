#include <os/log.h>

#include <string>

#include "system_extensions/macos/macos_unified_log.h"

namespace sysext::macos {

void MacosUnifiedLog::logDefault(std::string_view message) {
  const std::string text(message);
  // Our messages carry no private data; keep them readable in the log.
  os_log(OS_LOG_DEFAULT, "%{public}s", text.c_str());
}

}  // namespace sysext::macos
