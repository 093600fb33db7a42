/*
 * Appends log lines to a regular file and turns the first failed write into a single notice on the
 * error stream. The constructor leaves an open stream, leaves none for an empty path, or throws.
 * logDefault relies on that and takes a null stream to mean discard.
 */
#include "system_extensions/standin/file_unified_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sysext::standin {

FileUnifiedLog::FileUnifiedLog(const std::string& path, std::FILE* errors) : path_(path), errors_(errors) {
  if (path.empty()) return;
  // O_NONBLOCK: a FIFO would otherwise hold the open until a reader comes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) throw LogFileError("cannot open log file " + path + ": " + std::strerror(errno));
  // Examines the opened descriptor, not the path, so the file checked is the one written to.
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    throw LogFileError("log file " + path + " is not a regular file");
  }
  // O_NONBLOCK served the open alone; clearing it gives later writes ordinary blocking behaviour.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file_.reset(::fdopen(fd, "a"));
  if (!file_) {
    // Saved first because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    throw LogFileError("cannot open log file " + path + ": " + std::strerror(error));
  }
}

void FileUnifiedLog::logDefault(std::string_view message) {
  if (!file_) return;
  // Cleared so that a value left by an earlier call is not reported as the cause.
  errno = 0;
  const bool written = std::fwrite(message.data(), 1, message.size(), file_.get()) == message.size() &&
                       std::fputc('\n', file_.get()) != EOF && std::fflush(file_.get()) == 0;
  if (written || writeFailureReported_) return;
  writeFailureReported_ = true;
  const int error = errno;
  if (errors_ != nullptr) {
    std::fprintf(errors_, "cannot write to log file %s: %s\n", path_.c_str(),
                 error != 0 ? std::strerror(error) : "write failed");
    std::fflush(errors_);
  }
}

}  // namespace sysext::standin
