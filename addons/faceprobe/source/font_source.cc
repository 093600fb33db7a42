/*
 * Opens a font file as a FileStream, reads its first four bytes, and leaves the FT_Open_Args
 * pointing either at that stream or, when the signature is that of a web font, at a heap copy of
 * the whole file.
 */
#include "font_source.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace faceprobe {
namespace {

// The first four bytes of a WOFF and of a WOFF2 file.
bool IsWebFont(const unsigned char (&signature)[4]) {
  return std::memcmp(signature, "wOFF", 4) == 0 || std::memcmp(signature, "wOF2", 4) == 0;
}

}  // namespace

std::unique_ptr<FontSource> FontSource::Open(const char* path) noexcept {
  std::unique_ptr<FileStream> file = FileStream::Open(path);
  if (!file) return nullptr;
  FT_Stream stream = file->stream();
  unsigned char signature[4] = {};
  // A file shorter than four bytes gives a short count, so it counts as no web font and goes to
  // FreeType as a plain stream.
  const bool web_font = stream->read(stream, 0, signature, sizeof signature) == sizeof signature &&
                        IsWebFont(signature);
  std::unique_ptr<FontSource> source(new (std::nothrow) FontSource(std::move(file)));
  if (!source) return nullptr;
  if (web_font && !source->ReadIntoMemory()) return nullptr;
  return source;
}

FontSource::FontSource(std::unique_ptr<FileStream> file) noexcept : file_(std::move(file)) {
  args_.flags = FT_OPEN_STREAM;
  args_.stream = file_->stream();
}

bool FontSource::ReadIntoMemory() noexcept {
  FT_Stream stream = file_->stream();
  const unsigned long size = stream->size;
  // memory_size is a signed FT_Long, hence the upper limit. Both checks come before the
  // allocation, so a file that is mostly holes costs no memory.
  if (size > static_cast<unsigned long>(std::numeric_limits<FT_Long>::max()) ||
      !file_->MostlyData(0, size)) {
    return false;
  }
  bytes_.reset(new (std::nothrow) unsigned char[size]);
  if (!bytes_ || stream->read(stream, 0, bytes_.get(), size) != size) return false;
  // Starting from empty arguments drops the stream flag and pointer the constructor set, leaving
  // memory as the one source.
  args_ = FT_Open_Args{};
  args_.flags = FT_OPEN_MEMORY;
  args_.memory_base = bytes_.get();
  args_.memory_size = static_cast<FT_Long>(size);
  return true;
}

}  // namespace faceprobe
