/*
 * Reads a whole script into memory from a path or from standard input, within a byte limit. Both
 * ways end in readAll, and failures come back as a message rather than an exception.
 */
#include "script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lensbridge::sim {
namespace {

ScriptText failure(const std::string& why) { return ScriptText{std::nullopt, why}; }

// Reads `fd` to its end, but never more than `maxBytes`; nothing when the
// input goes on beyond that.
ScriptText readAll(int fd, const std::string& name, size_t maxBytes) {
  std::string text;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      // A signal interrupted the read before any data came; this is not a failure.
      if (errno == EINTR) continue;
      return failure("cannot read script " + name + ": " + std::strerror(errno));
    }
    // Checked before the append, so `text` never grows past the limit; exactly `maxBytes` bytes
    // are still accepted.
    if (text.size() + static_cast<size_t>(got) > maxBytes) {
      return failure("script " + name + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    text.append(chunk, static_cast<size_t>(got));
  }
  return ScriptText{std::move(text), {}};
}

}  // namespace

ScriptText readScriptText(const std::string& path, size_t maxBytes) {
  if (path == "-") return readAll(STDIN_FILENO, "on standard input", maxBytes);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return failure("cannot read script " + path + ": " + std::strerror(errno));
  struct stat status {};
  // Opening a directory for reading succeeds on Unix, so it is caught here by name. If fstat
  // itself fails, the read goes ahead and reports its own error.
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    return failure("cannot read script " + path + ": " + std::strerror(EISDIR));
  }
  ScriptText read = readAll(fd, path, maxBytes);
  ::close(fd);
  return read;
}

}  // namespace lensbridge::sim
