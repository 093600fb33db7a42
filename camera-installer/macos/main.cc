// lensbridge-setup: asks the system-extension service to activate the
// camera extension, or to deactivate it with "--deactivate".
#include <string>
#include <vector>

#include "LensbridgeSetup.h"
#include "system_extensions/macos/macos_extension_service.h"
#include "system_extensions/macos/macos_main_run_loop.h"
#include "system_extensions/macos/macos_operating_system.h"
#include "system_extensions/macos/macos_unified_log.h"
#include "system_extensions/standard_process_exit.h"
#include "system_extensions/stdio_output.h"
#include "system_extensions/system_wall_clock.h"

// The service objects live on this stack frame, so they stay valid until runLensbridgeSetup
// returns. The clock comes first because the main loop is built on it.
int main(int argc, char** argv) {
  sysext::SystemWallClock clock;
  sysext::macos::MacosMainRunLoop mainLoop(clock);
  sysext::macos::MacosOperatingSystem operatingSystem;
  sysext::macos::MacosExtensionService service;
  sysext::macos::MacosUnifiedLog log;
  sysext::StdioOutput output;
  sysext::StandardProcessExit processExit;

  // mainLoop is passed twice because one object fills two of the platform's roles.
  const InstallerPlatform platform{operatingSystem, service, mainLoop, mainLoop, clock, output, log, processExit};
  return runLensbridgeSetup(platform, std::vector<std::string>(argv, argv + argc));
}
