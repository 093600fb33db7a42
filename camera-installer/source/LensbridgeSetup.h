// The entry of lensbridge-setup: version gate, one activation or
// deactivation request, a wait of at most 10 seconds for its answer, exit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "InstallerPlatform.h"

// `arguments` is the command line, the tool's name first. Ends by handing
// the exit status to platform.processExit; when that returns (test fakes
// do), returns the same status.
int runLensbridgeSetup(const InstallerPlatform& platform, const std::vector<std::string>& arguments);

// The process exit status for an exit code. Codes outside the signed 32-bit
// range cannot be passed on and become 1.
int exitStatusForExitCode(std::int64_t exitCode);
