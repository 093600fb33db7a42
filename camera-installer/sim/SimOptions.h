// The command line of lensbridge-setup-sim: its own options, which script
// the simulated service, then lensbridge-setup's command line.
//
//   lensbridge-setup-sim [--os-version X.Y[.Z]] [--log FILE]
//                        [--answer DELAY:KIND[:ARG...]]... [--] [lensbridge-setup arguments]
//
// The simulator's options end at "--" or at the first argument that is not
// one of them; everything after that goes to the tool unchanged. Before that
// point, an argument starting with "--" that is neither a simulator option
// nor --deactivate is a usage error.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "system_extensions/operating_system.h"
#include "system_extensions/standin/scripted_answer.h"

struct SimOptions {
  sysext::OperatingSystemVersion osVersion{14, 0, 0};
  std::string logPath;  // empty: log messages are discarded
  std::vector<sysext::standin::ScriptedAnswer> answers;
  std::vector<std::string> toolArguments;  // the program name first
};

class SimUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `argv` is the whole command line, the program name first; an empty one
// (argc 0) names the tool lensbridge-setup-sim. Throws SimUsageError for an
// unknown or malformed simulator option.
SimOptions parseSimOptions(const std::vector<std::string>& argv);

extern const char* const simUsage;
