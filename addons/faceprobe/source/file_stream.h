// A FreeType stream over a font file that FreeType reads through us with
// pread, instead of a memory mapping of its own: a file that shrinks while it
// is read gives a short read, which FreeType reports as an error, where a
// mapping would raise SIGBUS on the vanished pages.
//
// FreeType asks for many small pieces (table directory, table headers, one
// name record at a time); they are served from a window of the file read in
// one go, so a face costs a few system calls rather than dozens.
//
// A larger read goes straight into the buffer FreeType allocated for it,
// whose size the font's own tables decide. A sparse file can claim a table of
// gigabytes with nothing behind it but a hole, which reads as zeros: such a
// read is refused (a read error to FreeType) unless file data makes up at
// least half of it, so that what a read costs stays within twice the data the
// file really holds there.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <memory>

namespace faceprobe {

class FileStream {
 public:
  // Opens the file at path for reading. Only a regular file is accepted: the
  // file is opened without blocking, so that a named pipe without a writer
  // cannot hold the caller, and then checked with fstat. Returns null, with
  // nothing left open, when the file cannot be opened, is not a regular file
  // or memory runs out.
  static std::unique_ptr<FileStream> Open(const char* path) noexcept;

  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // The stream to hand FreeType (FT_OPEN_STREAM). It stays valid, and the
  // file open, until this object is destroyed, which must come after
  // FT_Done_Face for any face opened over it.
  FT_Stream stream() { return &stream_; }

  static constexpr std::size_t kWindowSize = 16 * 1024;

  // Whether file data, rather than holes, makes up at least half of the
  // count bytes at offset (the file as it is now). True as well when the
  // file system cannot tell data from holes.
  bool MostlyData(unsigned long offset, unsigned long count) const;

 private:
  FileStream(int descriptor, unsigned long size) noexcept;

  static unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                            unsigned long count);
  unsigned long ReadFile(unsigned long offset, unsigned char* buffer, unsigned long count) const;

  FT_StreamRec stream_{};
  int descriptor_;
  unsigned long window_offset_ = 0;
  unsigned long window_length_ = 0;
  unsigned char window_[kWindowSize];
};

}  // namespace faceprobe
