/*
 * Sends one activation or deactivation request and translates the service's callbacks into output,
 * an exit code and a finished flag. activate and deactivate record the state and hand the request
 * over; the callbacks print or log directly but post the changes to exitCode_ and isDone_ to the
 * main queue. Those tasks hold a plain pointer to the manager, so it must outlive both the request
 * and whatever is still queued.
 */
#include "ExtensionManager.h"

#include <string>
#include <utility>

#include "CameraExtensionIdentifier.h"

namespace {

constexpr std::int64_t kExitCodeNeedsApproval = 101;
constexpr std::int64_t kExitCodeAfterReboot = 100;
constexpr std::int64_t kExitCodeUnknownResult = 999;
constexpr std::int64_t kExitCodeFailureReadAsSuccess = 1;

// A parent reading our status through the usual wait sees only its low
// 8 bits. A failure whose code would arrive there as 0 would read as
// success, so it exits with 1 instead; every other code is kept as is.
std::int64_t exitCodeForFailure(std::int64_t code) {
  // 256 has low bits 0 and becomes 1, as does 0 itself. 258 is returned unchanged, though such a
  // parent sees it as 2.
  return (code & 0xFF) == 0 ? kExitCodeFailureReadAsSuccess : code;
}

}  // namespace

ExtensionManager::ExtensionManager(sysext::ExtensionService& service, sysext::MainQueue& mainQueue,
                                   sysext::StandardOutput& output, sysext::UnifiedLog& log)
    : service_(service), mainQueue_(mainQueue), output_(output), log_(log) {}

void ExtensionManager::activate() {
  // Set before submitting, because the completion callback reads it to choose between the
  // installed and uninstalled messages.
  state_ = InstallState::installing;
  submit(service_.activationRequest(cameraExtensionBundleIdentifier));
}

void ExtensionManager::deactivate() {
  state_ = InstallState::uninstalling;
  submit(service_.deactivationRequest(cameraExtensionBundleIdentifier));
}

void ExtensionManager::submit(std::unique_ptr<sysext::ExtensionRequest> request) {
  // Must come before the move: afterwards this pointer is empty, and the service needs a delegate
  // to answer to.
  request->setDelegate(this);
  service_.submitRequest(std::move(request));
}

sysext::ReplacementAction ExtensionManager::actionForReplacingExtension(const sysext::ExtensionRequest&,
                                                                        const sysext::ExtensionProperties& existing,
                                                                        const sysext::ExtensionProperties& replacement) {
  log_.logDefault("Replacing extension. Existing: " + existing.description + ", New: " + replacement.description);
  postDone();
  // Whatever the versions, the extension being installed wins.
  return sysext::ReplacementAction::replace;
}

void ExtensionManager::requestNeedsUserApproval(const sysext::ExtensionRequest&) {
  output_.writeLine("Please approve the system extension request in System Settings > Privacy & Security.");
  // Waiting for the user ends the run, with a code of its own, instead of keeping the process
  // alive until approval.
  postFinalExitCode(kExitCodeNeedsApproval);
}

void ExtensionManager::requestDidFinishWithResult(const sysext::ExtensionRequest&, std::int64_t result) {
  if (result == sysext::request_result::willCompleteAfterReboot) {
    output_.writeLine("System extension will complete after reboot.");
    postExitCodeThenDone(kExitCodeAfterReboot);
  } else if (result == sysext::request_result::completed) {
    if (state_ == InstallState::installing) {
      output_.writeLine("System extension was installed successfully.");
    } else if (state_ == InstallState::uninstalling) {
      output_.writeLine("System extension was uninstalled successfully.");
    }
    // No exit code is posted on success, so exitCode_ keeps its initial 0.
    postDone();
  } else {
    output_.writeLine("System extension request finished with an unknown result.");
    postExitCodeThenDone(kExitCodeUnknownResult);
  }
}

void ExtensionManager::requestDidFailWithError(const sysext::ExtensionRequest&, const sysext::RequestError& error) {
  output_.writeLine("error: " + error.localizedDescription + " code:" + std::to_string(error.code));
  // The printed line keeps the original code even where the exit code differs: 256 prints
  // "code:256" but exits with 1.
  postFinalExitCode(exitCodeForFailure(error.code));
}

void ExtensionManager::postFinalExitCode(std::int64_t exitCode) {
  // Both values change within one task, so no other main-queue task can run between them.
  mainQueue_.post([this, exitCode] {
    exitCode_ = exitCode;
    isDone_ = true;
  });
}

void ExtensionManager::postExitCodeThenDone(std::int64_t exitCode) {
  // Relies on the queue running tasks in the order posted. Between the two tasks the code is
  // already set while isFinished is still false.
  mainQueue_.post([this, exitCode] { exitCode_ = exitCode; });
  postDone();
}

void ExtensionManager::postDone() {
  mainQueue_.post([this] { isDone_ = true; });
}
