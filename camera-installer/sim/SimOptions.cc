/*
 * Reads the simulator's command line in one pass from left to right and fills a SimOptions. Each
 * option takes the argument after it as its value, which a helper parses strictly, and bad input
 * leaves as a SimUsageError that quotes the offending text or option. The pass ends at "--" or at
 * the first argument meant for the tool, and the remaining arguments are copied unchanged behind
 * the program name.
 */
#include "SimOptions.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "text/decimal_number.h"

namespace {

using sysext::standin::ApprovalAnswer;
using sysext::standin::FailureAnswer;
using sysext::standin::FinishAnswer;
using sysext::standin::ReplacementAnswer;
using sysext::standin::ScriptedAnswer;

constexpr std::string_view kOsVersionOption = "--os-version";
constexpr std::string_view kLogOption = "--log";
constexpr std::string_view kAnswerOption = "--answer";
constexpr std::string_view kEndOfOptions = "--";

template <typename Number>
std::optional<Number> parseWhole(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // Succeeds only if the number uses up the whole text: "12x" stops early, and a value too large
  // for the type reports an error. A leading plus sign or space is refused too, while a minus sign
  // is accepted for signed types.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<std::int64_t> parseInteger(std::string_view text) { return parseWhole<std::int64_t>(text); }

// X.Y or X.Y.Z, each part a plain decimal number.
sysext::OperatingSystemVersion parseOsVersion(std::string_view text) {
  std::vector<std::int64_t> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Checked before parsing because parseInteger would accept a minus sign.
    const bool digitsOnly = !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    const auto value = digitsOnly ? parseInteger(part) : std::nullopt;
    if (!value) break;
    parts.push_back(*value);
    if (dot == std::string_view::npos) {
      if (parts.size() == 2) return {parts[0], parts[1], 0};
      if (parts.size() == 3) return {parts[0], parts[1], parts[2]};
      break;
    }
    start = dot + 1;
  }
  throw SimUsageError("--os-version wants X.Y or X.Y.Z, not \"" + std::string(text) + "\"");
}

// Splits off the text before the first colon; nullopt when there is none.
std::optional<std::string_view> takeField(std::string_view& rest) {
  // Without a colon, rest stays untouched, so the caller can still use it as the last field.
  // "finish:0" returns "finish" and leaves "0".
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view field = rest.substr(0, colon);
  rest.remove_prefix(colon + 1);
  return field;
}

// Peels fields off the front. "1.5:fail:4:no: reason" gives a delay of 1.5 seconds, the kind fail,
// code 4 and the description "no: reason", whose colon survives because the last field is never
// split.
ScriptedAnswer parseAnswer(std::string_view text) {
  const auto malformed = [&](const std::string& why) {
    return SimUsageError("--answer \"" + std::string(text) + "\": " + why);
  };
  std::string_view rest = text;
  const auto delayText = takeField(rest);
  if (!delayText) throw malformed("wants DELAY:KIND[:ARG...]");
  const auto delay = text::parseDecimalNumber(*delayText);
  // The finiteness test is needed besides the comparison, since NaN < 0 is false.
  if (!delay || !std::isfinite(*delay) || *delay < 0) throw malformed("DELAY must be a number of seconds, 0 or more");

  std::string_view kind = rest;
  // With no further colon, rest is the kind itself; otherwise it now holds the arguments.
  // "2:approval:" therefore counts as having an argument, an empty one, and is refused.
  const auto kindBeforeArguments = takeField(rest);
  const bool hasArguments = kindBeforeArguments.has_value();
  if (hasArguments) kind = *kindBeforeArguments;

  const sysext::Seconds after{*delay};
  if (kind == "approval") {
    if (hasArguments) throw malformed("approval takes no argument");
    return {after, ApprovalAnswer{}};
  }
  if (kind == "finish") {
    const auto result = hasArguments ? parseInteger(rest) : std::nullopt;
    if (!result) throw malformed("wants finish:RESULT, RESULT an integer");
    return {after, FinishAnswer{*result}};
  }
  if (kind == "fail") {
    // The second colon is required: "fail:4" is refused, while "fail:4:" gives an empty
    // description.
    const auto codeText = hasArguments ? takeField(rest) : std::nullopt;
    const auto code = codeText ? parseInteger(*codeText) : std::nullopt;
    if (!code) throw malformed("wants fail:CODE:DESCRIPTION, CODE an integer");
    return {after, FailureAnswer{{std::string(rest), *code}}};
  }
  if (kind == "replace") {
    const auto active = hasArguments ? takeField(rest) : std::nullopt;
    // Exactly two fields: a further colon is an error here, unlike in a failure description.
    // Either field may be empty.
    if (!active || rest.find(':') != std::string_view::npos) throw malformed("wants replace:ACTIVE:NEW");
    return {after, ReplacementAnswer{{std::string(*active)}, {std::string(rest)}}};
  }
  throw malformed("unknown KIND \"" + std::string(kind) + "\" (replace, approval, finish or fail)");
}

// Where a simulator option may stand, an option-like argument that is none
// of ours (--bogus, --answers, --log=FILE) is taken for a mistyped one rather
// than passed on to the tool; the tool's one option, --deactivate, begins
// the tool's arguments.
constexpr std::string_view kToolDeactivateOption = "--deactivate";

bool looksLikeSimOption(std::string_view argument) {
  return argument.starts_with("--") && argument != kToolDeactivateOption;
}

}  // namespace

const char* const simUsage =
    "usage: lensbridge-setup-sim [--os-version X.Y[.Z]] [--log FILE] [--answer DELAY:KIND[:ARG...]]... "
    "[--] [lensbridge-setup arguments]";

SimOptions parseSimOptions(const std::vector<std::string>& argv) {
  SimOptions options;
  options.toolArguments.push_back(argv.empty() ? std::string("lensbridge-setup-sim") : argv.front());

  std::size_t next = argv.empty() ? 0 : 1;  // past the program name, when there is one
  // Steps past the option and its value together. The value is taken whatever it looks like, so
  // "--log --answer" names a file "--answer".
  const auto valueOf = [&](std::string_view option) -> const std::string& {
    if (next + 1 >= argv.size()) throw SimUsageError(std::string(option) + " needs a value");
    next += 2;
    return argv[next - 1];
  };
  while (next < argv.size()) {
    const std::string_view argument = argv[next];
    // This "--" is dropped; a later one reaches the tool like any other argument.
    if (argument == kEndOfOptions) {
      ++next;
      break;
    }
    if (argument == kOsVersionOption) {
      options.osVersion = parseOsVersion(valueOf(argument));
    } else if (argument == kLogOption) {
      options.logPath = valueOf(argument);
      // An empty path would otherwise silently mean that log messages are discarded.
      if (options.logPath.empty()) throw SimUsageError("--log needs a file name");
    } else if (argument == kAnswerOption) {
      // Answers add up in the order given, whereas a repeated --os-version or --log replaces the
      // earlier value.
      options.answers.push_back(parseAnswer(valueOf(argument)));
    } else if (looksLikeSimOption(argument)) {
      throw SimUsageError("unknown option " + std::string(argument));
    } else {
      // Leaves next on this argument, so the tool receives it.
      break;
    }
  }
  options.toolArguments.insert(options.toolArguments.end(), argv.begin() + static_cast<std::ptrdiff_t>(next), argv.end());
  return options;
}
