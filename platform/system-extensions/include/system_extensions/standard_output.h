// The process's standard output, written a line at a time.
#pragma once

#include <string_view>

namespace sysext {

class StandardOutput {
 public:
  virtual ~StandardOutput() = default;

  // Writes the text and a line feed, and flushes.
  virtual void writeLine(std::string_view text) = 0;
};

}  // namespace sysext
