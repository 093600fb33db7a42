#include "system_extensions/stdio_output.h"

#include <cstdio>

namespace sysext {

void StdioOutput::writeLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  // The parent reads our lines as they come; never leave one in the buffer.
  std::fflush(stdout);
}

}  // namespace sysext
