// lensbridge-sim: runs the camera against the stand-in framework, driven by
// a script, and prints what camera clients would have received.
//
//   lensbridge-sim [--bundle DIR] [--script FILE|-] [--snapshot FILE.png] [--quiet]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "script.h"
#include "script_file.h"
#include "simulation.h"

#ifndef LENSBRIDGE_SIM_DEFAULT_BUNDLE
#define LENSBRIDGE_SIM_DEFAULT_BUNDLE ""
#endif

namespace {

constexpr const char* kUsage =
    "usage: lensbridge-sim [--bundle DIR] [--script FILE|-] [--snapshot FILE.png] [--quiet]\n"
    "\n"
    "  --bundle DIR        extension bundle (DIR/Contents/Info.plist, DIR/Contents/Resources/placeholder.png);\n"
    "                      default: the bundle laid out by the build\n"
    "  --script FILE|-     events, one a line: TIME VERB [ARGS] (- reads standard input);\n"
    "                      default: \"0 source-start cam1\" then \"2 end\"\n"
    "  --snapshot FILE.png write the first frame sent on the source stream as a PNG\n"
    "  --quiet             print only the summary\n"
    "\n"
    "verbs: source-start NAME, source-stop NAME, sink-authorize NAME, sink-start, sink-stop,\n"
    "       host-queue NAME RATE, set-index source|sink N, query provider|device|source|sink,\n"
    "       reply-delay SECONDS, end\n";

// Returns the exit status for main to pass on: 2 stands for bad arguments or a bad script, while a
// run that cannot write its snapshot ends with 1.
int usageError(const std::string& message) {
  std::fprintf(stderr, "lensbridge-sim: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  lensbridge::sim::SimulationOptions options;
  options.bundleDirectory = LENSBRIDGE_SIM_DEFAULT_BUNDLE;
  std::string scriptPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the following argument as the option's value and moves `i` past it, so the loop does
    // not read it as an option. A value that starts with a dash is taken as it is. At the last
    // argument it returns false and leaves `into` alone.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--bundle") {
      if (!value(options.bundleDirectory)) return usageError("--bundle needs a folder");
    } else if (arg == "--script") {
      // An empty name is refused because an empty scriptPath means the default script further
      // down.
      if (!value(scriptPath) || scriptPath.empty()) {
        return usageError("--script needs a file, or - for standard input");
      }
    } else if (arg == "--snapshot") {
      if (!value(options.snapshotPath) || options.snapshotPath.empty()) {
        return usageError("--snapshot needs a file name");
      }
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      return usageError("unknown argument \"" + arg + "\"");
    }
  }
  // Checked after the loop, so that --bundle can fill in for a build without a default, and an
  // empty --bundle value is caught too.
  if (options.bundleDirectory.empty()) return usageError("no bundle: give --bundle DIR");

  std::string text = lensbridge::sim::kDefaultScript;
  if (!scriptPath.empty()) {
    auto read = lensbridge::sim::readScriptText(scriptPath);
    if (!read.text) {
      std::fprintf(stderr, "lensbridge-sim: %s\n", read.error.c_str());
      return 2;
    }
    text = std::move(*read.text);
  }
  // The whole script is parsed before the simulation is made, so a mistake on its last line is
  // reported before the camera starts.
  auto script = lensbridge::sim::parseScript(text);
  if (!script.error.empty()) {
    std::fprintf(stderr, "lensbridge-sim: %s: %s\n", scriptPath.empty() ? "script" : scriptPath.c_str(),
                 script.error.c_str());
    return 2;
  }

  // The camera has no tear-down: its objects live until the process ends,
  // so the simulation is never destroyed and the process ends at once.
  auto* simulation = new lensbridge::sim::Simulation(std::move(options));
  const int status = simulation->run(script.events);
  // _Exit neither flushes the C streams nor runs destructors, so what is still buffered would be
  // lost without these two calls.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}
