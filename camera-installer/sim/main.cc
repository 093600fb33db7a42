// lensbridge-setup-sim: lensbridge-setup over the simulated system-extension
// service, scripted from the command line (see SimOptions.h).
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LensbridgeSetup.h"
#include "SimOptions.h"
#include "system_extensions/standard_process_exit.h"
#include "system_extensions/standin/file_unified_log.h"
#include "system_extensions/standin/standin_extension_service.h"
#include "system_extensions/standin/standin_main_run_loop.h"
#include "system_extensions/standin/standin_operating_system.h"
#include "system_extensions/stdio_output.h"
#include "system_extensions/system_wall_clock.h"

namespace {

constexpr int kExitStatusUsage = 64;
constexpr int kExitStatusIoError = 1;

int usageError(const std::string& message) {
  std::fprintf(stderr, "lensbridge-setup-sim: %s; %s\n", message.c_str(), simUsage);
  return kExitStatusUsage;
}

}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  try {
    options = parseSimOptions(std::vector<std::string>(argv, argv + argc));
  } catch (const SimUsageError& error) {
    return usageError(error.what());
  }

  // A log file that cannot be opened is a failure of the run, not of the
  // command line: the reason, naming the file, and status 1.
  std::unique_ptr<sysext::standin::FileUnifiedLog> log;
  try {
    log = std::make_unique<sysext::standin::FileUnifiedLog>(options.logPath);
  } catch (const sysext::standin::LogFileError& error) {
    std::fprintf(stderr, "lensbridge-setup-sim: %s\n", error.what());
    return kExitStatusIoError;
  }

  sysext::SystemWallClock clock;
  sysext::standin::StandinMainRunLoop mainLoop(clock);
  sysext::standin::StandinOperatingSystem operatingSystem(options.osVersion);
  sysext::standin::StandinExtensionService service(mainLoop, clock, std::move(options.answers));
  sysext::StdioOutput output;
  sysext::StandardProcessExit processExit;

  const InstallerPlatform platform{operatingSystem, service, mainLoop, mainLoop, clock, output, *log, processExit};
  return runLensbridgeSetup(platform, options.toolArguments);
}
