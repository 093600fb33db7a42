/*
 * Feeds script texts to parseScript and checks the events or the error that come back. Accepted
 * texts give events in file order and an empty error. Refused ones give a message that opens with
 * the number of the offending line.
 */
#include "script.h"

#include <gtest/gtest.h>

namespace lensbridge::sim {
namespace {

TEST(ScriptTest, ReadsEveryVerbWithItsArguments) {
  const auto script = parseScript(R"(# a scenario
0 source-start cam1
0.5   sink-authorize host   # the host app
0.5 host-queue host 60
1 sink-start
1.25 set-index sink -3
1.25 set-index source +2
2 query provider
2 query sink
2 reply-delay 0.05
3 sink-stop
3.5 source-stop cam1

4 end
)");
  ASSERT_EQ(script.error, "");
  // The text has 14 lines; the comment on the first and the blank one before the end give no
  // event, which leaves 12.
  ASSERT_EQ(script.events.size(), 12u);
  const auto& e = script.events;
  EXPECT_EQ(e[0].verb, Verb::sourceStart);
  EXPECT_EQ(e[0].name, "cam1");
  EXPECT_EQ(e[0].line, 2);
  EXPECT_EQ(e[1].verb, Verb::sinkAuthorize);
  EXPECT_EQ(e[1].name, "host");
  EXPECT_DOUBLE_EQ(e[1].time, 0.5);
  EXPECT_EQ(e[2].verb, Verb::hostQueue);
  EXPECT_DOUBLE_EQ(e[2].number, 60);
  EXPECT_EQ(e[3].verb, Verb::sinkStart);
  EXPECT_EQ(e[4].verb, Verb::setIndex);
  EXPECT_EQ(e[4].target, Target::sink);
  EXPECT_EQ(e[4].index, -3);
  EXPECT_EQ(e[5].target, Target::source);
  // The script says +2: a leading plus sign is accepted, as is the minus of -3 above.
  EXPECT_EQ(e[5].index, 2);
  EXPECT_EQ(e[6].target, Target::provider);
  EXPECT_EQ(e[7].target, Target::sink);
  EXPECT_EQ(e[8].verb, Verb::replyDelay);
  EXPECT_DOUBLE_EQ(e[8].number, 0.05);
  EXPECT_EQ(e[9].verb, Verb::sinkStop);
  EXPECT_EQ(e[10].verb, Verb::sourceStop);
  EXPECT_EQ(e[11].verb, Verb::end);
  EXPECT_EQ(e[11].line, 14);
}

// The parser does not sort by time: the event at 2 s stays ahead of the one at 1 s because its
// line comes first.
TEST(ScriptTest, KeepsFileOrderEvenWhenTimesGoBack) {
  const auto script = parseScript("2 sink-start\n1 sink-stop\n");
  ASSERT_EQ(script.error, "");
  EXPECT_EQ(script.events[0].verb, Verb::sinkStart);
  EXPECT_EQ(script.events[1].verb, Verb::sinkStop);
}

TEST(ScriptTest, DefaultScriptStartsOneClientForTwoSeconds) {
  const auto script = parseScript(kDefaultScript);
  ASSERT_EQ(script.events.size(), 2u);
  EXPECT_EQ(script.events[0].verb, Verb::sourceStart);
  EXPECT_EQ(script.events[1].verb, Verb::end);
  EXPECT_DOUBLE_EQ(script.events[1].time, 2);
}

TEST(ScriptTest, RejectsBadLinesNamingTheLine) {
  struct Case {
    const char* text;
    const char* error;  // the start of the message
  };
  // Text that is no plain finite decimal is a bad time, including nan, inf, hexadecimal and 1e999,
  // which overflows a double. A finite time over 86400 s, the seconds in a day, gets a message of
  // its own.
  const Case cases[] = {
      {"x source-start cam1", "line 1: bad time"},
      {"-1 sink-start", "line 1: bad time"},
      {"nan sink-start", "line 1: bad time"},
      {"1e999 sink-start", "line 1: bad time"},
      {"0x10 sink-start", "line 1: bad time"},
      {"inf end", "line 1: bad time"},
      // Finite, but no run lasts that long (1e300 s once ran at t = 0).
      {"0 source-start a\n1e300 end", "line 2: time \"1e300\" is beyond a day"},
      {"1e10 end", "line 1: time \"1e10\" is beyond a day"},
      {"86400.001 end", "line 1: time \"86400.001\" is beyond a day"},
      {"1", "line 1: no verb"},
      {"\n\n1 dance", "line 3: unknown verb"},
      {"1 source-start", "line 1: usage: TIME source-start NAME"},
      {"1 source-start a b", "line 1: usage"},
      {"1 sink-start now", "line 1: usage: TIME sink-start"},
      {"1 host-queue host", "line 1: usage: TIME host-queue NAME RATE"},
      {"1 host-queue host fast", "line 1: bad rate"},
      {"1 host-queue host -5", "line 1: bad rate"},
      {"1 set-index device 1", "line 1: set-index applies to source or sink"},
      {"1 set-index source 1.5", "line 1: bad index"},
      {"1 set-index source 99999999999999999999", "line 1: bad index"},
      {"1 query camera", "line 1: nothing to query"},
      {"1 reply-delay -1", "line 1: bad delay"},
      {"1 end now", "line 1: usage"},
  };
  // Every host client is a thread: a script naming thousands (once an
  // abort when threads ran out) is refused.
  std::string manyHosts;
  // The loop runs to the limit inclusive, so it names one client too many and the error falls on
  // line kMaxHostClients + 1. Either verb alone is enough to reach the limit.
  for (size_t i = 0; i <= kMaxHostClients; ++i) manyHosts += "0 sink-authorize host" + std::to_string(i) + "\n";
  std::string manyQueues;
  for (size_t i = 0; i <= kMaxHostClients; ++i) manyQueues += "0 host-queue host" + std::to_string(i) + " 1\n";
  const std::string tooMany = "line " + std::to_string(kMaxHostClients + 1) + ": more than";
  const Case generated[] = {{manyHosts.c_str(), tooMany.c_str()}, {manyQueues.c_str(), tooMany.c_str()}};
  for (const auto& c : generated) {
    const auto script = parseScript(c.text);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // and the rest of the message is free to vary.
    EXPECT_EQ(script.error.rfind(c.error, 0), 0u) << script.error;
  }
  // Up to the limit, and the same client named again, are fine.
  std::string allowed;
  for (size_t i = 0; i < kMaxHostClients; ++i) allowed += "0 sink-authorize host" + std::to_string(i) + "\n";
  // This is one line more than the limit but no new name: host0 was counted already, so names
  // count and not lines.
  allowed += "0 host-queue host0 30\n";
  EXPECT_EQ(parseScript(allowed).error, "");

  for (const auto& c : cases) {
    const auto script = parseScript(c.text);
    EXPECT_EQ(script.error.rfind(c.error, 0), 0u) << c.text << " -> " << script.error;
    // One bad line discards the events before it too, as with the valid source-start ahead of
    // 1e300.
    EXPECT_TRUE(script.events.empty()) << c.text;
  }
}

}  // namespace
}  // namespace lensbridge::sim
