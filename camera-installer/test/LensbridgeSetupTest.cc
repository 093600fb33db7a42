/*
 * Runs the whole tool against the fake platform and checks what a user or a parent process would
 * notice: the request made, the line printed, the exit status and the moment of exit. Answers are
 * scripted with delays from submission, and the fake clock jumps to them, so a 10-second timeout
 * costs no real time. The manager lives only inside runLensbridgeSetup, so tests that need its
 * state read it from the fake's hooks while the run is still going on.
 */
#include "LensbridgeSetup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ExtensionManager.h"
#include "FakeInstallerPlatform.h"

namespace {

using sysext::Seconds;
using sysext::standin::ApprovalAnswer;
using sysext::standin::FailureAnswer;
using sysext::standin::FinishAnswer;
using sysext::standin::ReplacementAnswer;
using sysext::standin::ScriptedAnswer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kUnsupported =
    "Running on an earlier macOS version (<13.0), which is not supported. Aborting.";
const std::string kInstalled = "System extension was installed successfully.";
const std::string kUninstalled = "System extension was uninstalled successfully.";
const std::string kApproval = "Please approve the system extension request in System Settings > Privacy & Security.";

// Puts the program name in front, so the first argument given by a test lands at index 1, where
// the tool looks for its option.
std::vector<std::string> commandLine(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "lensbridge-setup");
  return arguments;
}

// Checks what holds for every run that submitted: each pass started before
// the deadline with a limit 0.1 s ahead, and no pass followed the one in
// which the run finished.
void expectWaitShape(const FakeInstallerPlatform& fake) {
  // ASSERT_EQ leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
  // stop as well.
  ASSERT_EQ(fake.submissions.size(), 1u);
  // The 10 seconds are repeated here because the tool's own limit is local to its source file.
  const sysext::WallTime stopTime = fake.submissions[0].at + Seconds(10.0);
  for (const Pass& pass : fake.passes) {
    EXPECT_LT(pass.startedAt, stopTime);
    // Compared with a tolerance because 0.1 has no exact binary form and is added to a large clock
    // value.
    EXPECT_NEAR((pass.limitDate - pass.startedAt).count(), 0.1, 1e-9);
  }
}

TEST(LensbridgeSetupTest, OnlyAnExactFirstArgumentDeactivates) {
  struct Case {
    std::vector<std::string> arguments;
    sysext::RequestKind kind;
  };
  const auto activation = sysext::RequestKind::activation;
  const auto deactivation = sysext::RequestKind::deactivation;
  // Only index 1 is compared, and as a whole string. A change of case, an extra dash, a space or
  // trailing text therefore activates, and so does the right option in second place, while
  // arguments after a matching first one are ignored.
  const Case cases[] = {
      {{}, activation},
      {{"--deactivate"}, deactivation},
      {{"--deactivate", "--activate", "anything"}, deactivation},
      {{"--deactivate", ""}, deactivation},
      {{"other", "--deactivate"}, activation},
      {{"", "--deactivate"}, activation},
      {{"--Deactivate"}, activation},
      {{"--DEACTIVATE"}, activation},
      {{"-deactivate"}, activation},
      {{"deactivate"}, activation},
      {{"---deactivate"}, activation},
      {{"--deactivatex"}, activation},
      {{"--deactivate="}, activation},
      {{"--deactivate "}, activation},
      {{" --deactivate"}, activation},
      {{""}, activation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("arguments: " + ::testing::PrintToString(c.arguments));
    FakeInstallerPlatform fake;
    std::optional<InstallState> stateWhenSubmitted;
    fake.onSubmit = [&](const sysext::ExtensionRequest& request) {
      // The submission is recorded before this hook runs, so back() is the current one. The state
      // has to be read now, as the manager is destroyed when runLensbridgeSetup returns.
      stateWhenSubmitted = dynamic_cast<ExtensionManager*>(fake.submissions.back().delegate)->state();
      EXPECT_EQ(request.identifier(), CAMERA_EXTENSION_BUNDLE_ID);
    };
    // Success at 0.3 seconds ends each run with status 0, so the cases differ only in the request
    // and the line printed.
    fake.answers = {{Seconds(0.3), FinishAnswer{0}}};

    const int status = runLensbridgeSetup(fake.platform(), commandLine(c.arguments));

    ASSERT_EQ(fake.submissions.size(), 1u);
    EXPECT_EQ(fake.submissions[0].kind, c.kind);
    EXPECT_EQ(stateWhenSubmitted,
              c.kind == activation ? InstallState::installing : InstallState::uninstalling);
    EXPECT_THAT(fake.lines, ElementsAre(c.kind == activation ? kInstalled : kUninstalled));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fake.exitStatus, 0);
  }
}

// With no program name there is no index 1 to read, so the tool has to check the size first. No
// answer is scripted; the run ends by its time limit, and only the request kind is checked.
TEST(LensbridgeSetupTest, EmptyCommandLineActivates) {
  FakeInstallerPlatform fake;
  runLensbridgeSetup(fake.platform(), {});
  ASSERT_EQ(fake.submissions.size(), 1u);
  EXPECT_EQ(fake.submissions[0].kind, sysext::RequestKind::activation);
}

TEST(LensbridgeSetupTest, VersionGateRefusesBeforeMacOS13WithoutARequest) {
  struct Case {
    sysext::OperatingSystemVersion version;
    bool supported;
  };
  // 12.99.99 is refused although its minor and patch exceed those of 13.0.0: the major number
  // decides first. 13.0.0 itself is accepted, so the bound is inclusive.
  const Case cases[] = {
      {{11, 0, 0}, false}, {{12, 7, 6}, false}, {{12, 99, 99}, false}, {{13, 0, 0}, true},
      {{13, 0, 1}, true},  {{13, 6, 0}, true},  {{14, 0, 0}, true},    {{26, 1, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.version.major << "." << c.version.minor << "." << c.version.patch);
    // Both operations are tried, since the gate has to come before the choice between them.
    for (const char* argument : {"", "--deactivate"}) {
      FakeInstallerPlatform fake;
      fake.osVersion = c.version;
      fake.answers = {{Seconds(0.5), FinishAnswer{0}}};
      const int status = runLensbridgeSetup(fake.platform(), commandLine({argument}));
      if (c.supported) {
        EXPECT_EQ(fake.submissions.size(), 1u);
        EXPECT_EQ(status, 0);
      } else {
        EXPECT_THAT(fake.submissions, IsEmpty());
        // A refused run must not wait either, so no pass is recorded and the exit follows at once.
        EXPECT_THAT(fake.passes, IsEmpty());
        EXPECT_THAT(fake.lines, ElementsAre(kUnsupported));
        EXPECT_EQ(status, 102);
        EXPECT_EQ(fake.exitStatus, 102);
      }
    }
  }
}

// Whole runs against scripted answers: the line printed, the exit status,
// and when the process ends, counted from submission.
struct RunCase {
  const char* name;
  std::vector<std::string> arguments;
  // Each delay counts from the submission, so answers at 2.0 and 3.0 seconds are one second apart.
  std::vector<ScriptedAnswer> answers;
  std::vector<std::string> lines;
  std::vector<std::string> logLines;
  // The full int handed to processExit, so 999 stays 999 here, whatever a parent process would see
  // of it.
  int status;
  double endsAfter;  // seconds after submission; the run may end up to one pass later
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class LensbridgeSetupRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(LensbridgeSetupRunTest, PrintsTheAnswersLineAndExitsRightAfterItsTasks) {
  const RunCase& c = GetParam();
  FakeInstallerPlatform fake;
  fake.answers = c.answers;
  // Set at submission and used only by afterEachTask. Tasks are posted by the submitted request's
  // answers, so the pointer is set before the first task runs, and the manager is still alive
  // then.
  ExtensionManager* installer = nullptr;
  std::optional<std::int64_t> exitCodeWhenFirstDone;
  fake.onSubmit = [&](const sysext::ExtensionRequest&) {
    installer = dynamic_cast<ExtensionManager*>(fake.submissions.back().delegate);
  };
  fake.afterEachTask = [&] {
    if (installer->isFinished() && !exitCodeWhenFirstDone) exitCodeWhenFirstDone = installer->exitCode();
  };

  const int status = runLensbridgeSetup(fake.platform(), commandLine(c.arguments));

  EXPECT_EQ(fake.lines, c.lines);
  EXPECT_EQ(fake.logLines, c.logLines);
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(fake.exitStatus, c.status);
  // Also guarantees that exactly one submission exists, which the next line indexes.
  ASSERT_NO_FATAL_FAILURE(expectWaitShape(fake));
  const double endedAfter = (fake.exitedAt - fake.submissions[0].at).count();
  // Answers and tasks do not advance the fake clock beyond the due time, so an answered run ends
  // at its delay. The upper bound leaves room for one more pass of 0.1 seconds, which rounding of
  // the summed tenths can cause in a timeout.
  EXPECT_GE(endedAfter, c.endsAfter - 1e-6);
  EXPECT_LE(endedAfter, c.endsAfter + 0.1 + 1e-6);
  // Empty when no answer came in time, as then no task ran; the status was already checked above.
  if (exitCodeWhenFirstDone) {
    EXPECT_EQ(exitStatusForExitCode(*exitCodeWhenFirstDone), c.status);
  }
}

// Shared by the scripted answer and the expected log line, so the two always agree.
const std::string kDescriptionOld = "<OSSystemExtensionProperties: lensbridge 1.0>";
const std::string kDescriptionNew = "<OSSystemExtensionProperties: lensbridge 1.1>";

// An answer due at 9.95 seconds still counts: it is delivered in a pass begun before the deadline,
// and the next pass starts at 9.95 and runs both reboot tasks, giving 100. One due at 11.0 is
// never delivered, and the status stays 0. Of two answers the first decides, since its tasks
// finish the run. Code -2147483649 is not a multiple of 256, so its status of 1 comes from the
// 32-bit range check.
INSTANTIATE_TEST_SUITE_P(
    EveryOutcome, LensbridgeSetupRunTest,
    ::testing::Values(
        RunCase{"Installed", {}, {{Seconds(2.0), FinishAnswer{0}}}, {kInstalled}, {}, 0, 2.0},
        RunCase{"Uninstalled", {"--deactivate"}, {{Seconds(2.0), FinishAnswer{0}}}, {kUninstalled}, {}, 0, 2.0},
        RunCase{"AfterReboot", {}, {{Seconds(2.0), FinishAnswer{1}}},
                {"System extension will complete after reboot."}, {}, 100, 2.0},
        RunCase{"UnknownResult", {}, {{Seconds(2.0), FinishAnswer{2}}},
                {"System extension request finished with an unknown result."}, {}, 999, 2.0},
        RunCase{"NeedsApproval", {}, {{Seconds(2.0), ApprovalAnswer{}}}, {kApproval}, {}, 101, 2.0},
        RunCase{"Failed", {}, {{Seconds(2.0), FailureAnswer{{"Extension not found", 4}}}},
                {"error: Extension not found code:4"}, {}, 4, 2.0},
        RunCase{"FailedNegative", {"--deactivate"}, {{Seconds(0.05), FailureAnswer{{"Canceled", -1}}}},
                {"error: Canceled code:-1"}, {}, -1, 0.05},
        // The lowest 32-bit code ends in a zero byte: a waiting parent would read it as success.
        RunCase{"FailedLowestInt32", {}, {{Seconds(1.0), FailureAnswer{{"x", std::numeric_limits<std::int32_t>::min()}}}},
                {"error: x code:-2147483648"}, {}, 1, 1.0},
        RunCase{"FailedLowestInt32PlusOne", {},
                {{Seconds(1.0), FailureAnswer{{"x", std::numeric_limits<std::int32_t>::min() + 1}}}},
                {"error: x code:-2147483647"}, {}, std::numeric_limits<std::int32_t>::min() + 1, 1.0},
        RunCase{"FailedCodeAboveInt32", {}, {{Seconds(1.0), FailureAnswer{{"x", 2147483648}}}},
                {"error: x code:2147483648"}, {}, 1, 1.0},
        RunCase{"FailedCodeBelowInt32", {}, {{Seconds(1.0), FailureAnswer{{"x", -2147483649}}}},
                {"error: x code:-2147483649"}, {}, 1, 1.0},
        RunCase{"Replaced", {}, {{Seconds(2.0), ReplacementAnswer{{kDescriptionOld}, {kDescriptionNew}}},
                                 {Seconds(3.0), FinishAnswer{0}}},
                {}, {"Replacing extension. Existing: " + kDescriptionOld + ", New: " + kDescriptionNew}, 0, 2.0},
        RunCase{"OnlyTheFirstAnswerCounts", {}, {{Seconds(1.0), ApprovalAnswer{}}, {Seconds(4.0), FinishAnswer{0}}},
                {kApproval}, {}, 101, 1.0},
        RunCase{"AnswerJustBeforeTheDeadline", {}, {{Seconds(9.95), FinishAnswer{1}}},
                {"System extension will complete after reboot."}, {}, 100, 9.95},
        RunCase{"NoAnswer", {}, {}, {}, {}, 0, 10.0},
        RunCase{"AnswerAfterTheDeadline", {}, {{Seconds(11.0), FinishAnswer{1}}}, {}, {}, 0, 10.0}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(LensbridgeSetupTest, DoneBeforeTheFirstPassMeansNoPass) {
  FakeInstallerPlatform fake;
  fake.onSubmit = [&](const sysext::ExtensionRequest& request) {
    // Answers from within the submission and drains the queue at once, so the manager is finished
    // before activate returns. The loop must test isFinished before its first pass, or the tool
    // would wait for nothing.
    fake.submissions.back().delegate->requestDidFinishWithResult(request, 0);
    while (fake.runNextTask()) {
    }
  };
  EXPECT_EQ(runLensbridgeSetup(fake.platform(), commandLine({})), 0);
  EXPECT_THAT(fake.passes, IsEmpty());
  EXPECT_THAT(fake.lines, ElementsAre(kInstalled));
}

TEST(LensbridgeSetupTest, DeadlineIsCheckedBeforeEverySlowPass) {
  // Passes that overrun their limit by far: the run starts no pass at or
  // after the deadline, so it ends within one pass of it.
  FakeInstallerPlatform fake;
  // Passes last 3 seconds although their limit is 0.1 seconds. The one at 9 seconds starts because
  // 9 is below 10, and it ends at 12, where the loop stops.
  fake.passDuration = Seconds(3.0);
  EXPECT_EQ(runLensbridgeSetup(fake.platform(), commandLine({})), 0);
  ASSERT_NO_FATAL_FAILURE(expectWaitShape(fake));
  EXPECT_EQ(fake.passes.size(), 4u);  // at 0, 3, 6 and 9 seconds
  EXPECT_NEAR((fake.exitedAt - fake.submissions[0].at).count(), 12.0, 1e-6);
}

TEST(LensbridgeSetupTest, ExitStatusKeepsSigned32BitCodesAndTurnsOthersIntoOne) {
  // Kept in 64 bits so that max32 + 1 and min32 - 1 below do not overflow.
  constexpr std::int64_t min32 = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t max32 = std::numeric_limits<std::int32_t>::max();
  // The lowest int is written as a subtraction because 2147483648, without its sign, does not fit
  // in an int.
  const std::pair<std::int64_t, int> cases[] = {
      {0, 0},       {4, 4},         {-1, -1},
      {999, 999},   {min32, -2147483647 - 1}, {max32, 2147483647},
      {max32 + 1, 1}, {min32 - 1, 1}, {std::numeric_limits<std::int64_t>::max(), 1},
      {std::numeric_limits<std::int64_t>::min(), 1},
  };
  for (const auto& [code, status] : cases) EXPECT_EQ(exitStatusForExitCode(code), status) << code;
}

}  // namespace
