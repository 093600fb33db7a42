/*
 * Turns the script's text into a list of events, or into one error message for the first line that
 * breaks a rule. parseScript splits each line into words, checks the time, looks the verb up in
 * kVerbs and then checks the arguments that verb takes. Its result is all or nothing: a failure
 * clears the events gathered so far. The name tables also serve the other way round, giving verbs
 * and targets their spelling in the output.
 */
#include "script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

#include "text/decimal_number.h"

namespace lensbridge::sim {
namespace {

struct VerbInfo {
  const char* name;
  Verb verb;
};
constexpr VerbInfo kVerbs[] = {
    {"source-start", Verb::sourceStart}, {"source-stop", Verb::sourceStop}, {"sink-authorize", Verb::sinkAuthorize},
    {"sink-start", Verb::sinkStart},     {"sink-stop", Verb::sinkStop},     {"host-queue", Verb::hostQueue},
    {"set-index", Verb::setIndex},       {"query", Verb::query},            {"reply-delay", Verb::replyDelay},
    {"end", Verb::end},
};

// A finite, non-negative decimal number written in full (no hex, no inf).
bool parseSeconds(const std::string& word, double& out) {
  // The character check keeps words such as "inf", "nan" and "0x10" from reaching the number
  // parser.
  if (word.empty() || word.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  const auto value = text::parseDecimalNumber(word);
  if (!value || !std::isfinite(*value) || *value < 0) return false;
  out = *value;
  return true;
}

// Events run within a day of the start; anything later is a typo, and the
// clock arithmetic stays far from overflow.
constexpr double kMaxEventTime = 86400;

bool parseInteger(const std::string& word, int64_t& out) {
  const char* first = word.data();
  const char* last = first + word.size();
  // std::from_chars accepts a minus sign but no plus sign, so a leading plus is skipped by hand.
  if (first != last && *first == '+') ++first;
  auto [end, error] = std::from_chars(first, last, out);
  // Requiring `end == last` refuses trailing characters, as in "3x"; a value beyond 64 bits comes
  // back as an error.
  return !word.empty() && error == std::errc() && end == last;
}

}  // namespace

const char* verbName(Verb verb) {
  for (const auto& info : kVerbs) {
    if (info.verb == verb) return info.name;
  }
  return "?";
}

const char* targetName(Target target) {
  switch (target) {
    case Target::provider: return "provider";
    case Target::device: return "device";
    case Target::source: return "source";
    case Target::sink: return "sink";
  }
  return "?";
}

ParsedScript parseScript(const std::string& text) {
  ParsedScript script;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Reads `number` when called, so the message names the line being parsed. Callers return its
  // result at once, which ends the parse.
  auto fail = [&](const std::string& why) {
    script.events.clear();
    // `why` may refer to script.error itself, as it does after expectArgs fails. The right-hand
    // side is built in full before the assignment, so the old text is still intact when it is
    // read.
    script.error = "line " + std::to_string(number) + ": " + why;
    return script;
  };
  // Each host client runs on a thread of its own.
  std::set<std::string> hostClients;
  // The set holds distinct names: a client named in ten events counts once, the 64th name is
  // accepted and the 65th is not.
  auto countHostClient = [&](const std::string& name) {
    hostClients.insert(name);
    return hostClients.size() <= kMaxHostClients;
  };
  auto tooManyHostClients = [] { return "more than " + std::to_string(kMaxHostClients) + " host clients"; };
  while (std::getline(lines, line)) {
    ++number;
    // The comment goes before the line is split, so '#' cannot be part of a name: "1 source-start
    // a#b" names the client "a".
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    // Blank and comment-only lines have been counted already, so later messages still give the
    // right line.
    if (words.empty()) continue;

    ScriptEvent event;
    event.line = number;
    if (!parseSeconds(words[0], event.time)) return fail("bad time \"" + words[0] + "\"");
    if (event.time > kMaxEventTime) return fail("time \"" + words[0] + "\" is beyond a day (86400 s)");
    if (words.size() < 2) return fail("no verb after the time");
    const std::string& verb = words[1];
    const VerbInfo* info = nullptr;
    for (const auto& candidate : kVerbs) {
      if (verb == candidate.name) info = &candidate;
    }
    if (info == nullptr) return fail("unknown verb \"" + verb + "\"");
    event.verb = info->verb;
    const std::vector<std::string> args(words.begin() + 2, words.end());
    // On a mismatch the usage text waits in script.error until the caller hands it to fail, which
    // adds the line number.
    auto expectArgs = [&](size_t count, const char* usage) -> bool {
      if (args.size() == count) return true;
      script.error = std::string("usage: TIME ") + usage;
      return false;
    };

    switch (event.verb) {
      case Verb::sourceStart:
      case Verb::sourceStop:
      case Verb::sinkAuthorize:
        if (!expectArgs(1, (verb + " NAME").c_str())) return fail(script.error);
        event.name = args[0];
        // Names given to source-start and source-stop belong to camera clients and do not count
        // towards the host limit.
        if (event.verb == Verb::sinkAuthorize && !countHostClient(event.name)) return fail(tooManyHostClients());
        break;
      case Verb::sinkStart:
      case Verb::sinkStop:
      case Verb::end:
        if (!expectArgs(0, verb.c_str())) return fail(script.error);
        break;
      case Verb::hostQueue:
        if (!expectArgs(2, "host-queue NAME RATE")) return fail(script.error);
        event.name = args[0];
        if (!countHostClient(event.name)) return fail(tooManyHostClients());
        // A rate of 0 is valid and stops the client's queuing.
        if (!parseSeconds(args[1], event.number) || event.number > 1000) {
          return fail("bad rate \"" + args[1] + "\" (buffers a second, 0 to 1000)");
        }
        break;
      case Verb::setIndex:
        if (!expectArgs(2, "set-index source|sink N")) return fail(script.error);
        if (args[0] == "source") {
          event.target = Target::source;
        } else if (args[0] == "sink") {
          event.target = Target::sink;
        } else {
          return fail("set-index applies to source or sink, not \"" + args[0] + "\"");
        }
        // Only the spelling is checked: negative and very large indexes pass, so a script can ask
        // for formats that do not exist.
        if (!parseInteger(args[1], event.index)) return fail("bad index \"" + args[1] + "\"");
        break;
      case Verb::query: {
        if (!expectArgs(1, "query provider|device|source|sink")) return fail(script.error);
        bool known = false;
        for (Target target : {Target::provider, Target::device, Target::source, Target::sink}) {
          if (args[0] == targetName(target)) {
            event.target = target;
            known = true;
          }
        }
        if (!known) return fail("nothing to query called \"" + args[0] + "\"");
        break;
      }
      case Verb::replyDelay:
        if (!expectArgs(1, "reply-delay SECONDS")) return fail(script.error);
        if (!parseSeconds(args[0], event.number) || event.number > 10) {
          return fail("bad delay \"" + args[0] + "\" (seconds, 0 to 10)");
        }
        break;
    }
    // Events stay in file order; times are not sorted or required to rise.
    script.events.push_back(std::move(event));
  }
  return script;
}

}  // namespace lensbridge::sim
