/* The font file info core: opens one font file with FreeType and reports the
 * family and subfamily names of its first face and FreeType's bold and italic
 * style flags. Plain C interface, exported from the addon under these exact
 * names. */
#ifndef FACEPROBE_FONT_INFO_H
#define FACEPROBE_FONT_INFO_H

#include <stdbool.h>
#include <stdint.h>

#if defined(__GNUC__) || defined(__clang__)
#define FACEPROBE_EXPORT __attribute__((visibility("default")))
#else
#define FACEPROBE_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One name as UTF-8 text, neither copied for the caller nor NUL-terminated.
 * The bytes are either the name record's own bytes inside the open face or
 * the record decoded to UTF-8 inside the block font_info_create allocated;
 * both stay valid until font_info_destroy. data is NULL and len 0 when the
 * face has no such name. */
typedef struct font_info_string {
  const char *data;
  uint32_t len;
} font_info_string;

typedef struct font_info {
  font_info_string family_name;    /* name ID 1 */
  font_info_string subfamily_name; /* name ID 2 */
  bool italic;                     /* FreeType's italic style flag */
  bool bold;                       /* FreeType's bold style flag */
} font_info;

/* Opens the first face of the font file at the UTF-8 path. Returns NULL when
 * FreeType cannot be initialised, the path names no regular file (a named
 * pipe or a device is never opened for reading), the file cannot be read as
 * a font (also when it shrinks while being read), or memory runs out. Each
 * call uses a FreeType library instance of its own. */
FACEPROBE_EXPORT font_info *font_info_create(const char *path);

/* Releases everything font_info_create made for info. NULL is ignored. */
FACEPROBE_EXPORT void font_info_destroy(font_info *info);

#ifdef __cplusplus
}
#endif

#endif /* FACEPROBE_FONT_INFO_H */
