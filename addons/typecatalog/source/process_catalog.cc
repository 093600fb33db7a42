#include "process_catalog.h"

#include <memory>

namespace typecatalog {

FontCatalog& processCatalog() {
  static const std::unique_ptr<FontSource> source = makePlatformFontSource();
  static FontCatalog catalog(*source);
  return catalog;
}

}  // namespace typecatalog
