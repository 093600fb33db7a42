// Submits the camera extension's activation or deactivation request and,
// as its delegate, turns each answer of the service into a line on standard
// output, the process's exit code and the end of the wait.
//
// Delegate calls print at once but change exitCode and isFinished only
// through tasks posted to the main queue, exit code first, so whoever sees
// isFinished true also sees the final exit code.
#pragma once

#include <cstdint>

#include "InstallState.h"
#include "system_extensions/extension_request.h"
#include "system_extensions/extension_service.h"
#include "system_extensions/main_queue.h"
#include "system_extensions/standard_output.h"
#include "system_extensions/unified_log.h"

class ExtensionManager final : public sysext::RequestDelegate {
 public:
  ExtensionManager(sysext::ExtensionService& service, sysext::MainQueue& mainQueue, sysext::StandardOutput& output,
                   sysext::UnifiedLog& log);

  void activate();
  void deactivate();

  sysext::ReplacementAction actionForReplacingExtension(const sysext::ExtensionRequest& request,
                                                        const sysext::ExtensionProperties& existing,
                                                        const sysext::ExtensionProperties& replacement) override;
  void requestNeedsUserApproval(const sysext::ExtensionRequest& request) override;
  void requestDidFinishWithResult(const sysext::ExtensionRequest& request, std::int64_t result) override;
  void requestDidFailWithError(const sysext::ExtensionRequest& request, const sysext::RequestError& error) override;

  // True once a posted task has marked the answer handled; never reset.
  bool isFinished() const { return isDone_; }
  InstallState state() const { return state_; }
  std::int64_t exitCode() const { return exitCode_; }

 private:
  void submit(std::unique_ptr<sysext::ExtensionRequest> request);
  // One task that sets the exit code and then marks the answer handled.
  void postFinalExitCode(std::int64_t exitCode);
  // Two tasks: one sets the exit code, the next marks the answer handled.
  void postExitCodeThenDone(std::int64_t exitCode);
  void postDone();

  sysext::ExtensionService& service_;
  sysext::MainQueue& mainQueue_;
  sysext::StandardOutput& output_;
  sysext::UnifiedLog& log_;

  InstallState state_ = InstallState::unknown;
  bool isDone_ = false;
  std::int64_t exitCode_ = 0;
};
