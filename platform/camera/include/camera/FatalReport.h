#pragma once
// The fatal stop every backend shares: the message on standard error, then
// an abnormal end of the process without clean-up.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace camera {

[[noreturn]] inline void writeFatalReportAndAbort(std::string_view message) {
  std::fprintf(stderr, "Fatal error: %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace camera
