#pragma once
// The unified log (default log) and the fatal stop.

#include <string_view>

namespace camera {

class Log {
 public:
  virtual ~Log() = default;
  // One line of error type on the default log. May be called on any thread.
  virtual void error(std::string_view message) = 0;
};

class FatalStop {
 public:
  virtual ~FatalStop() = default;
  // Writes `message` as the process's fatal-error report on standard error
  // (and, where standard error is not kept, to the system's log as well) and
  // ends the process at once, abnormally (abort), without clean-up.
  [[noreturn]] virtual void stop(std::string_view message) = 0;
};

}  // namespace camera
