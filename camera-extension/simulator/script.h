// The simulator's script: one event a line, "TIME VERB [ARGS]", TIME in
// seconds from the start (decimal), '#' starting a comment. Events run at
// their time, in the order of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace lensbridge::sim {

enum class Verb {
  sourceStart,   // source-start NAME
  sourceStop,    // source-stop NAME
  sinkAuthorize, // sink-authorize NAME
  sinkStart,     // sink-start
  sinkStop,      // sink-stop
  hostQueue,     // host-queue NAME RATE
  setIndex,      // set-index source|sink N
  query,         // query provider|device|source|sink
  replyDelay,    // reply-delay SECONDS: how long the framework takes to answer a consume request
  end,           // end
};

enum class Target { provider, device, source, sink };

struct ScriptEvent {
  double time = 0;  // seconds from the start
  Verb verb = Verb::end;
  std::string name;    // client name
  double number = 0;   // RATE, SECONDS
  int64_t index = 0;   // N of set-index
  Target target = Target::source;
  int line = 0;        // line in the script, for messages
};

struct ParsedScript {
  std::vector<ScriptEvent> events;
  std::string error;  // "line N: ..." for the first bad line; empty when all is well
};

// Host clients a script may name (sink-authorize, host-queue): each one
// plays on a thread of its own.
inline constexpr size_t kMaxHostClients = 64;

// Times are seconds from 0 to 86400 (a day).
ParsedScript parseScript(const std::string& text);

// The script run when none is given.
inline constexpr const char* kDefaultScript = "0 source-start cam1\n2 end\n";

const char* verbName(Verb verb);
const char* targetName(Target target);

}  // namespace lensbridge::sim
