// A FreeType stream over a font file that FreeType reads through us with
// pread, instead of a memory mapping of its own: a file that shrinks while it
// is read gives a short read, which FreeType reports as an error, where a
// mapping would raise SIGBUS on the vanished pages.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace faceprobe {

// Opens the file at path for reading and sets stream up over it (size,
// descriptor, read and close callbacks; everything else zero). Only a regular
// file is accepted: the file is opened without blocking, so that a named pipe
// without a writer cannot hold the caller, and then checked with fstat.
// Returns false, with nothing left open, when the file cannot be opened or is
// not a regular file.
bool OpenFileStream(const char* path, FT_StreamRec& stream);

// Closes the stream's file if it is still open. FreeType calls the same
// close when it is done with a face opened over the stream.
void CloseFileStream(FT_StreamRec& stream);

}  // namespace faceprobe
