// ProcessExit through the C library's exit, which flushes stdio first.
#pragma once

#include "system_extensions/process_exit.h"

namespace sysext {

class StandardProcessExit final : public ProcessExit {
 public:
  StandardProcessExit() = default;

  [[noreturn]] void exit(int status) override;
};

}  // namespace sysext
