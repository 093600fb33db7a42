/*
 * Checks how the simulator's command line is split into its own settings, its scripted answers and
 * the arguments passed on to the tool. Parsing goes from left to right and stops at the first
 * argument that belongs to the tool, so the same word can be an option before that point and plain
 * data after it. Accepted lines are checked field by field through the returned SimOptions;
 * rejected ones must throw SimUsageError with a message that names the problem.
 */
#include "SimOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using sysext::standin::ApprovalAnswer;
using sysext::standin::FailureAnswer;
using sysext::standin::FinishAnswer;
using sysext::standin::ReplacementAnswer;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Adds the program name, which the parser keeps as the first of the tool's arguments.
std::vector<std::string> commandLine(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "lensbridge-setup-sim");
  return arguments;
}

TEST(SimOptionsTest, DefaultsWithoutOptions) {
  // The program name alone, and an empty command line (a process started
  // with argc 0), which names the tool after the simulator.
  for (const auto& argv : {commandLine({}), std::vector<std::string>{}}) {
    SCOPED_TRACE(::testing::PrintToString(argv));
    const SimOptions options = parseSimOptions(argv);
    EXPECT_EQ(options.osVersion.major, 14);
    EXPECT_EQ(options.osVersion.minor, 0);
    EXPECT_EQ(options.osVersion.patch, 0);
    EXPECT_TRUE(options.logPath.empty());
    EXPECT_TRUE(options.answers.empty());
    // The tool's arguments hold a program name even for the empty command line, so the tool finds
    // its own options from index 1 on.
    EXPECT_THAT(options.toolArguments, ElementsAre("lensbridge-setup-sim"));
  }
}

TEST(SimOptionsTest, SimulatorOptionsEndWhereTheToolsArgumentsBegin) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> toolArguments;  // after the program name
  };
  // The first "--" ends the simulator's options and is dropped; a second one is passed on, so
  // "--log x.log -- -- --deactivate" leaves "-- --deactivate". Without it, the first argument that
  // is no option ends them and is kept. A single dash as in "-x" or an empty string counts as such
  // an argument and is no error.
  const Case cases[] = {
      {{"--deactivate"}, {"--deactivate"}},
      {{"--answer", "1:approval", "--deactivate", "--answer", "2:approval"},
       {"--deactivate", "--answer", "2:approval"}},
      {{"--", "--answer", "1:approval"}, {"--answer", "1:approval"}},
      {{"--log", "x.log", "--", "--", "--deactivate"}, {"--", "--deactivate"}},
      {{"--os-version", "12.6", "--"}, {}},
      {{"anything", "--log", "x"}, {"anything", "--log", "x"}},
      // After "--" even what looks like an option goes to the tool as it is.
      {{"--", "--bogus", "--deactivate"}, {"--bogus", "--deactivate"}},
      {{"--deactivate", "--bogus"}, {"--deactivate", "--bogus"}},
      {{"-x"}, {"-x"}},
      {{""}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    std::vector<std::string> expected{"lensbridge-setup-sim"};
    expected.insert(expected.end(), c.toolArguments.begin(), c.toolArguments.end());
    EXPECT_THAT(parseSimOptions(commandLine(c.arguments)).toolArguments, ElementsAreArray(expected));
  }
}

TEST(SimOptionsTest, OsVersionAndLogTakeTheirValueAndTheLastOneWins) {
  // The two options are interleaved to show that each repeat replaces only its own earlier value.
  // "12.6" has no patch number and "13.0.1" has one; both forms are accepted.
  const SimOptions options =
      parseSimOptions(commandLine({"--os-version", "12.6", "--log", "a.log", "--os-version", "13.0.1", "--log", "b.log"}));
  EXPECT_EQ(options.osVersion.major, 13);
  EXPECT_EQ(options.osVersion.minor, 0);
  EXPECT_EQ(options.osVersion.patch, 1);
  EXPECT_EQ(options.logPath, "b.log");
}

TEST(SimOptionsTest, AnswersOfEveryKindInTheOrderGiven) {
  // The delays are deliberately out of order, 2 before 0, because answers keep the order given and
  // are not sorted by time. Everything after the code of a failure is its description, so colons
  // in it survive, and it may be empty.
  const SimOptions options = parseSimOptions(commandLine({
      "--answer", "0.5:finish:0",
      "--answer", "2:approval",
      "--answer", "0:replace:lensbridge 1.0:lensbridge 1.1",
      "--answer", "1e-1:fail:-4:Extension not found: code signature: bad",
      "--answer", "3:fail:2147483648:",
      "--answer", "0.25:finish:-9223372036854775808",
  }));
  ASSERT_EQ(options.answers.size(), 6u);
  EXPECT_DOUBLE_EQ(options.answers[0].delay.count(), 0.5);
  // std::get throws if the variant holds another kind, so this checks the kind as well as the
  // value.
  EXPECT_EQ(std::get<FinishAnswer>(options.answers[0].kind).result, 0);
  EXPECT_DOUBLE_EQ(options.answers[1].delay.count(), 2.0);
  EXPECT_TRUE(std::holds_alternative<ApprovalAnswer>(options.answers[1].kind));
  const auto& replacement = std::get<ReplacementAnswer>(options.answers[2].kind);
  EXPECT_EQ(replacement.existing.description, "lensbridge 1.0");
  EXPECT_EQ(replacement.replacement.description, "lensbridge 1.1");
  // The exponent form 1e-1 is read as 0.1.
  EXPECT_DOUBLE_EQ(options.answers[3].delay.count(), 0.1);
  const auto& failure = std::get<FailureAnswer>(options.answers[3].kind);
  EXPECT_EQ(failure.error.code, -4);
  EXPECT_EQ(failure.error.localizedDescription, "Extension not found: code signature: bad");
  // One above the largest signed 32-bit value, so codes have to be parsed in 64 bits.
  EXPECT_EQ(std::get<FailureAnswer>(options.answers[4].kind).error.code, 2147483648);
  EXPECT_EQ(std::get<FailureAnswer>(options.answers[4].kind).error.localizedDescription, "");
  EXPECT_EQ(std::get<FinishAnswer>(options.answers[5].kind).result, INT64_MIN);
}

TEST(SimOptionsTest, UnknownOrMalformedOptionsAreUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    const char* mentions;
  };
  // Each text is only a part of the expected message. "finish:0" is reported as a bad delay
  // because the part before the first colon is read as the delay. 9223372036854775808 is one more
  // than a signed 64-bit integer holds, so it is refused rather than wrapped or clamped. A
  // misspelt option such as "--deactivat" is an error instead of going to the tool, where it would
  // activate. In the last case the second answer is at fault, although the first is valid.
  const Case cases[] = {
      {{"--answer"}, "--answer needs a value"},
      {{"--log"}, "--log needs a value"},
      {{"--log", ""}, "--log needs a file name"},
      {{"--os-version"}, "--os-version needs a value"},
      {{"--os-version", "14"}, "X.Y or X.Y.Z"},
      {{"--os-version", "14.0.0.1"}, "X.Y or X.Y.Z"},
      {{"--os-version", "14."}, "X.Y or X.Y.Z"},
      {{"--os-version", "14.x"}, "X.Y or X.Y.Z"},
      {{"--os-version", "-14.0"}, "X.Y or X.Y.Z"},
      {{"--os-version", "+14.0"}, "X.Y or X.Y.Z"},
      {{"--os-version", "99999999999999999999.0"}, "X.Y or X.Y.Z"},
      {{"--answer", "finish:0"}, "DELAY must be"},
      {{"--answer", "0.5"}, "DELAY:KIND"},
      {{"--answer", "-1:approval"}, "DELAY must be"},
      {{"--answer", "inf:approval"}, "DELAY must be"},
      {{"--answer", "nan:approval"}, "DELAY must be"},
      {{"--answer", "0.5s:approval"}, "DELAY must be"},
      {{"--answer", ":approval"}, "DELAY must be"},
      {{"--answer", "1:approve"}, "unknown KIND"},
      {{"--answer", "1:"}, "unknown KIND"},
      {{"--answer", "1:approval:now"}, "approval takes no argument"},
      {{"--answer", "1:finish"}, "finish:RESULT"},
      {{"--answer", "1:finish:"}, "finish:RESULT"},
      {{"--answer", "1:finish:ok"}, "finish:RESULT"},
      {{"--answer", "1:finish:+1"}, "finish:RESULT"},
      {{"--answer", "1:finish:0:0"}, "finish:RESULT"},
      {{"--answer", "1:finish:9223372036854775808"}, "finish:RESULT"},
      {{"--answer", "1:fail"}, "fail:CODE:DESCRIPTION"},
      {{"--answer", "1:fail:4"}, "fail:CODE:DESCRIPTION"},
      {{"--answer", "1:fail:four:text"}, "fail:CODE:DESCRIPTION"},
      {{"--answer", "1:replace"}, "replace:ACTIVE:NEW"},
      {{"--answer", "1:replace:a"}, "replace:ACTIVE:NEW"},
      {{"--answer", "1:replace:a:b:c"}, "replace:ACTIVE:NEW"},
      {{"--answers", "1:approval"}, "unknown option --answers"},
      {{"--log=x.log"}, "unknown option --log=x.log"},
      {{"--os-version=12.0"}, "unknown option --os-version=12.0"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--answer", "1:approval", "--deactivat"}, "unknown option --deactivat"},
      {{"--deactivate=yes"}, "unknown option --deactivate=yes"},
      {{"--answer", "1:approval", "--answer", "2:nonsense", "--deactivate"}, "unknown KIND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    try {
      parseSimOptions(commandLine(c.arguments));
      // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << "accepted";
    } catch (const SimUsageError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.mentions));
      // The message has to stay on a single line.
      EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
    }
  }
}

}  // namespace
