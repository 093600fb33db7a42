#include "file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace faceprobe {
namespace {

constexpr int kClosed = -1;

// FreeType's read callback. A count of 0 asks whether offset is a valid
// position (0: yes). Otherwise it returns how many bytes it read; FreeType
// takes fewer than count as a read error.
unsigned long ReadAt(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                     unsigned long count) {
  if (count == 0) return offset > stream->size ? 1 : 0;
  const int descriptor = stream->descriptor.value;
  if (descriptor == kClosed) return 0;
  unsigned long done = 0;
  while (done < count) {
    const unsigned long position = offset + done;
    if (position < offset ||
        position > static_cast<unsigned long>(std::numeric_limits<off_t>::max())) {
      break;
    }
    const ssize_t got = pread(descriptor, buffer + done, count - done, static_cast<off_t>(position));
    if (got > 0) {
      done += static_cast<unsigned long>(got);
    } else if (got == 0 || errno != EINTR) {
      break;  // the end of a file that is shorter now, or a read error
    }
  }
  return done;
}

void Close(FT_Stream stream) { CloseFileStream(*stream); }

}  // namespace

bool OpenFileStream(const char* path, FT_StreamRec& stream) {
  std::memset(&stream, 0, sizeof stream);
  stream.descriptor.value = kClosed;
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
      static_cast<unsigned long long>(status.st_size) >
          std::numeric_limits<unsigned long>::max()) {
    close(descriptor);
    return false;
  }
  stream.descriptor.value = descriptor;
  stream.size = static_cast<unsigned long>(status.st_size);
  stream.read = ReadAt;
  stream.close = Close;
  return true;
}

void CloseFileStream(FT_StreamRec& stream) {
  if (stream.descriptor.value == kClosed) return;
  close(stream.descriptor.value);
  stream.descriptor.value = kClosed;
}

}  // namespace faceprobe
