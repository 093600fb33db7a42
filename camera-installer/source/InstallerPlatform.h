// The operating-system services lensbridge-setup runs on, gathered so the
// tool's logic can run over any backend (macOS, simulated, test fakes).
#pragma once

#include "system_extensions/extension_service.h"
#include "system_extensions/main_queue.h"
#include "system_extensions/main_run_loop.h"
#include "system_extensions/operating_system.h"
#include "system_extensions/process_exit.h"
#include "system_extensions/standard_output.h"
#include "system_extensions/unified_log.h"
#include "system_extensions/wall_clock.h"

struct InstallerPlatform {
  sysext::OperatingSystem& operatingSystem;
  sysext::ExtensionService& extensionService;
  sysext::MainQueue& mainQueue;
  sysext::MainRunLoop& mainRunLoop;
  const sysext::WallClock& clock;
  sysext::StandardOutput& output;
  sysext::UnifiedLog& log;
  sysext::ProcessExit& processExit;
};
