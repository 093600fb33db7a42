/* Included ahead of every FreeType source of faceprobe's build: FreeType
   marks its API with default visibility; inside the addon it is private,
   so the addon exports its entry points alone. FT_EXPORT expands the
   attribute macro where it is used, so redefining it here is enough. */
#include <freetype/config/public-macros.h>
#undef FT_PUBLIC_FUNCTION_ATTRIBUTE
#define FT_PUBLIC_FUNCTION_ATTRIBUTE __attribute__((visibility("hidden")))
