// How a font file is handed to FreeType: through a FileStream, or, for a
// WOFF or WOFF2 file, as the file's bytes in memory.
//
// FreeType unpacks a WOFF or WOFF2 file into an SFNT of its own and swaps the
// face's stream for one over that. When the face then fails to load (a
// malformed font inside), FreeType 2.12 only closes the swapped-in stream and
// never frees its record if the stream it started from was the caller's, as
// a FileStream is. A memory block becomes a stream of FreeType's own, freed on
// every path. FreeType reads a web font's compressed data in one piece anyway,
// so holding the whole (small) file costs little more; it is read through the
// FileStream, by the same rules as any large read.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

#include "file_stream.h"

namespace faceprobe {

class FontSource {
 public:
  // Opens the file at path as FileStream::Open does, and reads it into
  // memory when it is a web font. Returns null, with nothing left open, when
  // the file cannot be opened, a web font cannot be read whole (it shrank, it
  // is mostly holes) or memory runs out.
  static std::unique_ptr<FontSource> Open(const char* path) noexcept;

  FontSource(const FontSource&) = delete;
  FontSource& operator=(const FontSource&) = delete;

  // The arguments for FT_Open_Face. What they point at stays valid until this
  // object is destroyed, which must come after FT_Done_Face.
  const FT_Open_Args* open_args() const { return &args_; }

 private:
  explicit FontSource(std::unique_ptr<FileStream> file) noexcept;
  bool ReadIntoMemory() noexcept;

  std::unique_ptr<FileStream> file_;
  std::unique_ptr<unsigned char[]> bytes_;
  FT_Open_Args args_{};
};

}  // namespace faceprobe
