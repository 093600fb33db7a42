#include "file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

namespace faceprobe {

std::unique_ptr<FileStream> FileStream::Open(const char* path) noexcept {
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
      static_cast<unsigned long long>(status.st_size) >
          std::numeric_limits<unsigned long>::max()) {
    close(descriptor);
    return nullptr;
  }
  std::unique_ptr<FileStream> file(
      new (std::nothrow) FileStream(descriptor, static_cast<unsigned long>(status.st_size)));
  if (!file) close(descriptor);
  return file;
}

FileStream::FileStream(int descriptor, unsigned long size) noexcept : descriptor_(descriptor) {
  stream_.size = size;
  stream_.descriptor.pointer = this;
  stream_.read = Read;
  // No close callback: the file closes with this object.
}

FileStream::~FileStream() { close(descriptor_); }

// FreeType's read callback. A count of 0 asks whether offset is a valid
// position (0: yes). Otherwise it returns how many bytes it read; FreeType
// takes fewer than count as a read error.
unsigned long FileStream::Read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                               unsigned long count) {
  if (count == 0) return offset > stream->size ? 1 : 0;
  auto& file = *static_cast<FileStream*>(stream->descriptor.pointer);
  const bool inWindow = offset >= file.window_offset_ &&
                        count <= file.window_length_ &&
                        offset - file.window_offset_ <= file.window_length_ - count;
  if (!inWindow) {
    if (count >= kWindowSize) {
      if (!file.MostlyData(offset, count)) return 0;
      return file.ReadFile(offset, buffer, count);
    }
    file.window_offset_ = offset;
    file.window_length_ = file.ReadFile(offset, file.window_, kWindowSize);
    if (count > file.window_length_) count = file.window_length_;  // the file ends first
  }
  std::memcpy(buffer, file.window_ + (offset - file.window_offset_), count);
  return count;
}

bool FileStream::MostlyData(unsigned long offset, unsigned long count) const {
  constexpr auto kLastOffset = static_cast<unsigned long>(std::numeric_limits<off_t>::max());
  if (offset >= kLastOffset) return true;  // unreadable anyway: the read comes up short
  const auto end = static_cast<off_t>(offset + std::min(count, kLastOffset - offset));
  const unsigned long needed = count - count / 2;
  unsigned long data = 0;
  off_t position = static_cast<off_t>(offset);
  // Data and holes alternate; each step finds the next stretch of data and
  // where it ends.
  while (position < end) {
    const off_t start = lseek(descriptor_, position, SEEK_DATA);
    if (start < 0) {
      if (errno == ENXIO) break;  // nothing but holes up to the end of the file
      return true;
    }
    if (start >= end) break;
    const off_t stop = lseek(descriptor_, start, SEEK_HOLE);
    if (stop <= start) return true;
    data += static_cast<unsigned long>(std::min(stop, end) - start);
    if (data >= needed) return true;
    position = stop;
  }
  return data >= needed;
}

// Reads up to count bytes at offset; fewer at the end of the file (which may
// be nearer now than when it was opened) or on a read error.
unsigned long FileStream::ReadFile(unsigned long offset, unsigned char* buffer,
                                   unsigned long count) const {
  unsigned long done = 0;
  while (done < count) {
    const unsigned long position = offset + done;
    if (position < offset ||
        position > static_cast<unsigned long>(std::numeric_limits<off_t>::max())) {
      break;
    }
    const ssize_t got =
        pread(descriptor_, buffer + done, count - done, static_cast<off_t>(position));
    if (got > 0) {
      done += static_cast<unsigned long>(got);
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  return done;
}

}  // namespace faceprobe
