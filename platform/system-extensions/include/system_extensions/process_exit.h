// Ends the process.
#pragma once

namespace sysext {

class ProcessExit {
 public:
  virtual ~ProcessExit() = default;

  // The standard process exit: flushes standard output and ends the process
  // with the status. Implementations used in tests may record and return.
  virtual void exit(int status) = 0;
};

}  // namespace sysext
