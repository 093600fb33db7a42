// The font catalog's CoreText backend against the font-source interface.
#include "stands_behind.h"

#include "addons/typecatalog/source/font_source.h"
#include "addons/typecatalog/source/macos/coretext_font_source.h"

namespace {

[[maybe_unused]] void instantiateEveryBackend() {
  auto fonts = macos_completeness::standsBehind<typecatalog::CoreTextFontSource, typecatalog::FontSource>();
}

}  // namespace
