// The installer's macOS backends against the system-extension service
// interfaces they implement.
#include "stands_behind.h"

#include "system_extensions/extension_service.h"
#include "system_extensions/macos/macos_extension_service.h"
#include "system_extensions/macos/macos_main_run_loop.h"
#include "system_extensions/macos/macos_operating_system.h"
#include "system_extensions/macos/macos_unified_log.h"
#include "system_extensions/main_queue.h"
#include "system_extensions/main_run_loop.h"
#include "system_extensions/operating_system.h"
#include "system_extensions/unified_log.h"
#include "system_extensions/wall_clock.h"

namespace {

using macos_completeness::standsBehind;
using namespace sysext;
using namespace sysext::macos;

[[maybe_unused]] void instantiateEveryBackend(const WallClock& clock) {
  auto service = standsBehind<MacosExtensionService, ExtensionService>();
  auto runLoop = standsBehind<MacosMainRunLoop, MainRunLoop, MainQueue>(clock);
  auto queue = standsBehind<MacosMainRunLoop, MainQueue, MainRunLoop>(clock);
  auto system = standsBehind<MacosOperatingSystem, OperatingSystem>();
  auto log = standsBehind<MacosUnifiedLog, UnifiedLog>();
}

}  // namespace
