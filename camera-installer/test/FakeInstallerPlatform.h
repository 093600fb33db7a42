// Every platform service of the installer in one fake with a clock that
// only moves when a run-loop pass waits, so whole runs take no real time.
//
// A pass runs the tasks queued when it starts, if any; otherwise it jumps
// to the next scripted answer due before its limit date and delivers it;
// otherwise it jumps to its limit date.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "InstallerPlatform.h"
#include "system_extensions/standin/scripted_answer.h"

struct Submission {
  sysext::RequestKind kind;
  std::string identifier;
  sysext::RequestDelegate* delegate;
  sysext::WallTime at;
};

struct Pass {
  sysext::WallTime startedAt;
  sysext::WallTime limitDate;
};

class FakeInstallerPlatform final : public sysext::OperatingSystem,
                                    public sysext::ExtensionService,
                                    public sysext::MainQueue,
                                    public sysext::MainRunLoop,
                                    public sysext::WallClock,
                                    public sysext::StandardOutput,
                                    public sysext::UnifiedLog,
                                    public sysext::ProcessExit {
 public:
  FakeInstallerPlatform();
  ~FakeInstallerPlatform() override;

  InstallerPlatform platform() { return {*this, *this, *this, *this, *this, *this, *this, *this}; }

  // Runs the first queued task; false when none is queued.
  bool runNextTask();

  bool isAtLeast(const sysext::OperatingSystemVersion& version) const override;
  std::unique_ptr<sysext::ExtensionRequest> activationRequest(const std::string& identifier) override;
  std::unique_ptr<sysext::ExtensionRequest> deactivationRequest(const std::string& identifier) override;
  void submitRequest(std::unique_ptr<sysext::ExtensionRequest> request) override;
  void post(sysext::Task task) override;
  void runOnce(sysext::WallTime limitDate) override;
  sysext::WallTime now() const override { return time; }
  void writeLine(std::string_view text) override { lines.emplace_back(text); }
  void logDefault(std::string_view message) override { logLines.emplace_back(message); }
  void exit(int status) override;

  // Set up by the test.
  sysext::OperatingSystemVersion osVersion{14, 0, 0};
  std::vector<sysext::standin::ScriptedAnswer> answers;  // after submission, in order
  std::optional<sysext::Seconds> passDuration;        // a pass that always takes this long
  std::function<void(const sysext::ExtensionRequest&)> onSubmit;
  std::function<void()> afterEachTask;

  // What happened.
  sysext::WallTime time;
  std::deque<sysext::Task> queue;
  std::vector<Submission> submissions;
  std::vector<std::unique_ptr<sysext::ExtensionRequest>> submittedRequests;
  std::vector<Pass> passes;
  std::vector<std::string> lines;
  std::vector<std::string> logLines;
  std::vector<sysext::ReplacementAction> replacementActions;
  std::optional<int> exitStatus;
  sysext::WallTime exitedAt;

 private:
  std::size_t nextAnswer_ = 0;
};
