/*
 * Appends messages to a stdio stream as lines ended by a line feed; an empty path leaves the
 * stream null, which logDefault takes as the sign to drop the message.
 */
#include "system_extensions/sim/file_unified_log.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace sysext::sim {

FileUnifiedLog::FileUnifiedLog(const std::string& path) {
  if (path.empty()) return;
  file_.reset(std::fopen(path.c_str(), "a"));
  if (!file_) throw std::runtime_error("cannot open log file " + path + ": " + std::strerror(errno));
}

void FileUnifiedLog::logDefault(std::string_view message) {
  if (!file_) return;
  std::fwrite(message.data(), 1, message.size(), file_.get());
  std::fputc('\n', file_.get());
  // Flushing after each message keeps a line from lingering in the stdio buffer.
  std::fflush(file_.get());
}

}  // namespace sysext::sim
