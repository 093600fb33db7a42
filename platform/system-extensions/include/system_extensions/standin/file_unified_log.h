// UnifiedLog that appends each message as a line to a file, or discards
// messages when it has none.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "system_extensions/unified_log.h"

namespace sysext::standin {

// The log file could not be opened, or is not a regular file; the message
// names the file.
class LogFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FileUnifiedLog final : public UnifiedLog {
 public:
  // Opens `path` for appending; an empty path discards every message. Only a
  // regular file (made when missing) is accepted, and opening never blocks
  // (a FIFO without a reader is refused at once). Throws LogFileError when
  // the file cannot be opened or is not a regular file. The first message
  // that cannot be written is reported on `errors`, once.
  explicit FileUnifiedLog(const std::string& path, std::FILE* errors = stderr);

  void logDefault(std::string_view message) override;

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::string path_;
  std::FILE* errors_;
  bool writeFailureReported_ = false;
  std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace sysext::standin
