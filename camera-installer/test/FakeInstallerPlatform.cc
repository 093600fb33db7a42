/*
 * Simulates the platform services on one virtual clock. Submissions are recorded with their time,
 * and runOnce uses the latest of them to decide when the next scripted answer is due. Answers
 * reach the delegate inside a pass, and tasks posted by it wait for a later pass, as the queue is
 * looked at first.
 */
#include "FakeInstallerPlatform.h"

#include <stdexcept>
#include <utility>

#include "system_extensions/standin/standin_extension_request.h"

using sysext::standin::StandinExtensionRequest;

FakeInstallerPlatform::FakeInstallerPlatform() : time(sysext::Seconds(1'000'000.0)) {}
FakeInstallerPlatform::~FakeInstallerPlatform() = default;

bool FakeInstallerPlatform::runNextTask() {
  if (queue.empty()) return false;
  // Taken off the queue before it runs, so the task may itself post.
  sysext::Task task = std::move(queue.front());
  queue.pop_front();
  task();
  if (afterEachTask) afterEachTask();
  return true;
}

bool FakeInstallerPlatform::isAtLeast(const sysext::OperatingSystemVersion& version) const {
  return !(osVersion < version);
}

std::unique_ptr<sysext::ExtensionRequest> FakeInstallerPlatform::activationRequest(const std::string& identifier) {
  return std::make_unique<StandinExtensionRequest>(sysext::RequestKind::activation, identifier);
}

std::unique_ptr<sysext::ExtensionRequest> FakeInstallerPlatform::deactivationRequest(const std::string& identifier) {
  return std::make_unique<StandinExtensionRequest>(sysext::RequestKind::deactivation, identifier);
}

void FakeInstallerPlatform::submitRequest(std::unique_ptr<sysext::ExtensionRequest> request) {
  auto* fake = dynamic_cast<StandinExtensionRequest*>(request.get());
  if (!fake) throw std::invalid_argument("not a request of the fake service");
  submissions.push_back({fake->kind(), fake->identifier(), fake->delegate(), time});
  submittedRequests.push_back(std::move(request));
  if (onSubmit) onSubmit(*fake);
}

void FakeInstallerPlatform::post(sysext::Task task) { queue.push_back(std::move(task)); }

void FakeInstallerPlatform::runOnce(sysext::WallTime limitDate) {
  passes.push_back({time, limitDate});
  const sysext::WallTime startedAt = time;
  const sysext::WallTime waitsUntil = passDuration ? startedAt + *passDuration : limitDate;
  const bool answerPending = nextAnswer_ < answers.size() && !submissions.empty();
  // Delays count from the latest submission, not from the previous answer.
  const sysext::WallTime due = answerPending ? submissions.back().at + answers[nextAnswer_].delay : waitsUntil;

  if (!queue.empty()) {
    // The count is fixed up front, so tasks posted meanwhile wait for the next pass.
    for (std::size_t count = queue.size(); count > 0; --count) runNextTask();
  } else if (answerPending && !(waitsUntil < due)) {
    // An overdue answer is delivered at the current time; the clock never moves back.
    if (time < due) time = due;
    auto* request = static_cast<StandinExtensionRequest*>(submittedRequests.back().get());
    const sysext::standin::AnswerKind answer = answers[nextAnswer_++].kind;
    if (request->delegate()) {
      if (auto action = sysext::standin::deliverAnswer(*request->delegate(), *request, answer)) {
        replacementActions.push_back(*action);
      }
    }
  } else {
    time = waitsUntil;
  }
  // A fixed duration overrides whatever time the branches above reached.
  if (passDuration) time = startedAt + *passDuration;
}

void FakeInstallerPlatform::exit(int status) {
  if (exitStatus) throw std::logic_error("exit called twice");
  exitStatus = status;
  exitedAt = time;
}
