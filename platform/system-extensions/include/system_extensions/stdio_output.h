// StandardOutput over the C library's stdout.
#pragma once

#include "system_extensions/standard_output.h"

namespace sysext {

class StdioOutput final : public StandardOutput {
 public:
  StdioOutput() = default;

  void writeLine(std::string_view text) override;
};

}  // namespace sysext
