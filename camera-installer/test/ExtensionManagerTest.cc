/*
 * Drives ExtensionManager directly, without the run loop, with one fake standing behind all four
 * of its services. A test submits a request, hands the manager an answer as the service would, and
 * then runs the posted tasks one at a time. This separates what the manager does inside the
 * callback (printing, logging, posting) from what changes only when a task runs (exit code and
 * finished flag). The order of those tasks matters, because a caller polling isFinished reads
 * exitCode as soon as it turns true.
 */
#include "ExtensionManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "FakeInstallerPlatform.h"

namespace {

using sysext::ReplacementAction;
using sysext::standin::AnswerKind;
using sysext::standin::ApprovalAnswer;
using sysext::standin::deliverAnswer;
using sysext::standin::FailureAnswer;
using sysext::standin::FinishAnswer;
using sysext::standin::ReplacementAnswer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Expected texts are spelled out here, so a change of wording in the manager fails these tests.
const std::string kInstalled = "System extension was installed successfully.";
const std::string kUninstalled = "System extension was uninstalled successfully.";
const std::string kReboot = "System extension will complete after reboot.";
const std::string kUnknownResult = "System extension request finished with an unknown result.";
const std::string kApproval = "Please approve the system extension request in System Settings > Privacy & Security.";

TEST(ExtensionManagerTest, StartsUnknownNotDoneWithExitCodeZero) {
  FakeInstallerPlatform fake;
  ExtensionManager manager(fake, fake, fake, fake);
  EXPECT_EQ(manager.state(), InstallState::unknown);
  EXPECT_FALSE(manager.isFinished());
  EXPECT_EQ(manager.exitCode(), 0);
}

TEST(ExtensionManagerTest, ActivateAndDeactivateSubmitOneRequestForTheCameraWithThemselvesAsDelegate) {
  struct Case {
    const char* name;
    void (ExtensionManager::*operation)();
    sysext::RequestKind kind;
    InstallState state;
  };
  for (const Case& c : {Case{"activate", &ExtensionManager::activate, sysext::RequestKind::activation,
                             InstallState::installing},
                        Case{"deactivate", &ExtensionManager::deactivate, sysext::RequestKind::deactivation,
                             InstallState::uninstalling}}) {
    SCOPED_TRACE(c.name);
    FakeInstallerPlatform fake;
    ExtensionManager manager(fake, fake, fake, fake);
    std::optional<InstallState> stateWhenSubmitted;
    // Runs inside submitRequest, the only point where the state at submission can be seen.
    // Checking after the call alone would also pass if the state were set too late for an answer
    // that arrives during submission.
    fake.onSubmit = [&](const sysext::ExtensionRequest&) { stateWhenSubmitted = manager.state(); };

    (manager.*c.operation)();

    ASSERT_EQ(fake.submissions.size(), 1u);
    EXPECT_EQ(fake.submissions[0].kind, c.kind);
    EXPECT_EQ(fake.submissions[0].identifier, CAMERA_EXTENSION_BUNDLE_ID);
    EXPECT_EQ(fake.submissions[0].delegate, &manager);
    EXPECT_EQ(stateWhenSubmitted, c.state) << "state must be set before submission";
    EXPECT_EQ(manager.state(), c.state);
    // Submitting alone posts no task and prints nothing; both wait for the service's answer.
    EXPECT_THAT(fake.queue, IsEmpty());
    EXPECT_THAT(fake.lines, IsEmpty());
    EXPECT_FALSE(manager.isFinished());
  }
}

// Each answer of the service: what it prints at once, what it logs, how
// many tasks it posts, and where exitCode ends once they have run.
struct AnswerCase {
  const char* name;
  InstallState state;
  AnswerKind answer;
  std::vector<std::string> lines;
  std::vector<std::string> logLines;
  // Two tasks mean that the exit code and the finished flag are set separately; with one task, any
  // nonzero code is set by the same task that finishes the run.
  std::size_t tasksPosted;
  // The manager's own 64-bit value, before exitStatusForExitCode narrows it to a process status.
  std::int64_t exitCode;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of a dump of its bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class ExtensionManagerAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ExtensionManagerAnswerTest, PrintsAtOnceAndSetsExitCodeBeforeDoneOnlyThroughPostedTasks) {
  const AnswerCase& c = GetParam();
  FakeInstallerPlatform fake;
  ExtensionManager manager(fake, fake, fake, fake);
  // InstallState::unknown matches neither condition, so that case submits nothing and the manager
  // stays in its initial state.
  if (c.state == InstallState::installing) manager.activate();
  if (c.state == InstallState::uninstalling) manager.deactivate();
  // With nothing submitted, the answer comes for a request of no kind.
  const auto unsubmitted = fake.activationRequest("unused");
  // The reference stays valid for the whole test: the fake keeps each submitted request in
  // submittedRequests, and the unsubmitted one is owned by this scope.
  const sysext::ExtensionRequest& request =
      fake.submittedRequests.empty() ? *unsubmitted : *fake.submittedRequests.back();

  // Calls the delegate method directly, so no task has run when it returns. The returned action
  // has a value to check only for a replacement answer.
  const std::optional<ReplacementAction> action = deliverAnswer(manager, request, c.answer);

  EXPECT_EQ(fake.lines, c.lines);
  EXPECT_EQ(fake.logLines, c.logLines);
  EXPECT_EQ(fake.queue.size(), c.tasksPosted);
  EXPECT_FALSE(manager.isFinished()) << "changed before any posted task ran";
  EXPECT_EQ(manager.exitCode(), 0) << "changed before any posted task ran";
  if (std::holds_alternative<ReplacementAnswer>(c.answer)) {
    EXPECT_EQ(action, ReplacementAction::replace);
  }

  // Holds the exit code seen at the first moment isFinished is true. For a reboot answer the first
  // task sets 100 with the flag still false, and the second sets the flag, so 100 is captured. In
  // the reverse order 0 would be captured, although the final exit code would still be 100.
  std::optional<std::int64_t> exitCodeWhenFirstDone;
  fake.afterEachTask = [&] {
    if (manager.isFinished() && !exitCodeWhenFirstDone) exitCodeWhenFirstDone = manager.exitCode();
  };
  // Draining the queue also covers tasks that a running task might post.
  while (fake.runNextTask()) {
  }
  EXPECT_TRUE(manager.isFinished());
  EXPECT_EQ(manager.exitCode(), c.exitCode);
  EXPECT_EQ(exitCodeWhenFirstDone, c.exitCode) << "isFinished read true before the exit code was set";
  EXPECT_EQ(manager.state(), c.state) << "answers never change the state";
  EXPECT_EQ(fake.lines, c.lines) << "tasks print nothing";
}

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// Failure codes pass through unless their low 8 bits are zero: 4, -1 and 1234567890123 are kept,
// while 0, 512 (two times 256) and -256 become 1. A finish result of 0 succeeds, 1 means reboot
// and gives 100, and the others tried here, 2, -1 and the 64-bit maximum, give 999. A replacement
// answer also ends the run, with exit code 0, and it is logged rather than printed, even when the
// new version is older.
INSTANTIATE_TEST_SUITE_P(
    EveryAnswer, ExtensionManagerAnswerTest,
    ::testing::Values(
        AnswerCase{"CompletedActivation", InstallState::installing, FinishAnswer{0}, {kInstalled}, {}, 1, 0},
        AnswerCase{"CompletedDeactivation", InstallState::uninstalling, FinishAnswer{0}, {kUninstalled}, {}, 1, 0},
        AnswerCase{"CompletedWithoutRequestKind", InstallState::unknown, FinishAnswer{0}, {}, {}, 1, 0},
        AnswerCase{"AfterReboot", InstallState::installing, FinishAnswer{1}, {kReboot}, {}, 2, 100},
        AnswerCase{"AfterRebootOnDeactivation", InstallState::uninstalling, FinishAnswer{1}, {kReboot}, {}, 2, 100},
        AnswerCase{"ResultTwo", InstallState::installing, FinishAnswer{2}, {kUnknownResult}, {}, 2, 999},
        AnswerCase{"ResultMinusOne", InstallState::uninstalling, FinishAnswer{-1}, {kUnknownResult}, {}, 2, 999},
        AnswerCase{"ResultHuge", InstallState::installing, FinishAnswer{kInt64Max}, {kUnknownResult}, {}, 2, 999},
        AnswerCase{"NeedsApproval", InstallState::installing, ApprovalAnswer{}, {kApproval}, {}, 1, 101},
        AnswerCase{"FailedCodeFour", InstallState::installing, FailureAnswer{{"Extension not found", 4}},
                   {"error: Extension not found code:4"}, {}, 1, 4},
        AnswerCase{"FailedNegativeCode", InstallState::uninstalling, FailureAnswer{{"Request canceled", -1}},
                   {"error: Request canceled code:-1"}, {}, 1, -1},
        AnswerCase{"FailedDescriptionWithColonsAndLongCode", InstallState::installing,
                   FailureAnswer{{"a: b: c", 1234567890123}}, {"error: a: b: c code:1234567890123"}, {}, 1,
                   1234567890123},
        // Codes whose low 8 bits are 0 would reach a waiting parent as success.
        AnswerCase{"FailedCodeZero", InstallState::installing, FailureAnswer{{"Internal error", 0}},
                   {"error: Internal error code:0"}, {}, 1, 1},
        AnswerCase{"FailedCodeMultipleOf256", InstallState::installing, FailureAnswer{{"Odd error", 512}},
                   {"error: Odd error code:512"}, {}, 1, 1},
        AnswerCase{"FailedNegativeMultipleOf256", InstallState::uninstalling, FailureAnswer{{"Odd error", -256}},
                   {"error: Odd error code:-256"}, {}, 1, 1},
        AnswerCase{"FailedEmptyDescription", InstallState::installing, FailureAnswer{{"", 13}},
                   {"error:  code:13"}, {}, 1, 13},
        AnswerCase{"Replacement", InstallState::installing, ReplacementAnswer{{"lensbridge 1.0 (1)"}, {"lensbridge 2.0 (2)"}},
                   {}, {"Replacing extension. Existing: lensbridge 1.0 (1), New: lensbridge 2.0 (2)"}, 1, 0},
        AnswerCase{"ReplacementByAnOlderVersion", InstallState::uninstalling,
                   ReplacementAnswer{{"lensbridge 9.0 (90)"}, {"lensbridge 1.0 (1)"}}, {},
                   {"Replacing extension. Existing: lensbridge 9.0 (90), New: lensbridge 1.0 (1)"}, 1, 0}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// Steps through the two tasks singly, to pin the state between them: code already 100, not yet
// finished. A poll that falls between the tasks therefore keeps waiting instead of leaving early.
TEST(ExtensionManagerTest, RebootAnswerPostsTheExitCodeTaskBeforeTheDoneTask) {
  FakeInstallerPlatform fake;
  ExtensionManager manager(fake, fake, fake, fake);
  manager.activate();
  manager.requestDidFinishWithResult(*fake.submittedRequests.back(), sysext::request_result::willCompleteAfterReboot);
  // Fatal on failure, since the checks below mean nothing if no task was queued.
  ASSERT_TRUE(fake.runNextTask());
  EXPECT_EQ(manager.exitCode(), 100);
  EXPECT_FALSE(manager.isFinished());
  ASSERT_TRUE(fake.runNextTask());
  EXPECT_TRUE(manager.isFinished());
}

}  // namespace
