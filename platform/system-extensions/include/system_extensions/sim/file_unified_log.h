// UnifiedLog that appends each message as a line to a file, or discards
// messages when it has none.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "system_extensions/unified_log.h"

namespace sysext::sim {

class FileUnifiedLog final : public UnifiedLog {
 public:
  // Opens `path` for appending; an empty path discards every message.
  // Throws std::runtime_error when the file cannot be opened.
  explicit FileUnifiedLog(const std::string& path);

  void logDefault(std::string_view message) override;

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace sysext::sim
