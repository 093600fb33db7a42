/* FreeType's own options, less the compressed-stream support that would
   need the gzip and LZW modules (and zlib): faceprobe's build has neither. */
#ifndef FACEPROBE_FTOPTION_H
#define FACEPROBE_FTOPTION_H
#include <freetype/config/ftoption.h>
#undef FT_CONFIG_OPTION_USE_ZLIB
#undef FT_CONFIG_OPTION_USE_LZW
#undef FT_CONFIG_OPTION_USE_BZIP2
#undef FT_CONFIG_OPTION_USE_PNG
#undef FT_CONFIG_OPTION_USE_HARFBUZZ
#undef FT_CONFIG_OPTION_USE_BROTLI
#endif
