/*
 * Checks the system version, submits one request through ExtensionManager, then runs the main loop
 * until the manager finishes or time is up, and turns its 64-bit exit code into a process status.
 */
#include "LensbridgeSetup.h"

#include <limits>

#include "ExtensionManager.h"

namespace {

constexpr sysext::OperatingSystemVersion kLowestSupportedVersion{13, 0, 0};
constexpr int kExitStatusUnsupportedSystem = 102;
constexpr int kExitStatusUnrepresentableCode = 1;
constexpr const char* kDeactivateOption = "--deactivate";
constexpr sysext::Seconds kWaitLimit{10.0};
constexpr sysext::Seconds kPassLimit{0.1};

}  // namespace

int exitStatusForExitCode(std::int64_t exitCode) {
  // The comparison is made in 64 bits, before narrowing: 999 passes unchanged, 2147483648 becomes
  // 1.
  if (exitCode < std::numeric_limits<std::int32_t>::min() || exitCode > std::numeric_limits<std::int32_t>::max()) {
    return kExitStatusUnrepresentableCode;
  }
  return static_cast<int>(exitCode);
}

int runLensbridgeSetup(const InstallerPlatform& platform, const std::vector<std::string>& arguments) {
  ExtensionManager installer(platform.extensionService, platform.mainQueue, platform.output, platform.log);

  if (!platform.operatingSystem.isAtLeast(kLowestSupportedVersion)) {
    platform.output.writeLine("Running on an earlier macOS version (<13.0), which is not supported. Aborting.");
    platform.processExit.exit(kExitStatusUnsupportedSystem);
    return kExitStatusUnsupportedSystem;
  }

  if (arguments.size() >= 2 && arguments[1] == kDeactivateOption) {
    installer.deactivate();
  } else {
    installer.activate();
  }

  const sysext::WallTime stopTime = platform.clock.now() + kWaitLimit;
  // The clock is read again before each pass, so none starts at or after stopTime, though a slow
  // pass may end later. On a timeout the manager's current exit code is used.
  while (!installer.isFinished() && platform.clock.now() < stopTime) {
    platform.mainRunLoop.runOnce(platform.clock.now() + kPassLimit);
  }

  const int status = exitStatusForExitCode(installer.exitCode());
  platform.processExit.exit(status);
  return status;
}
