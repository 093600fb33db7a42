#include "process_catalog.h"

#include <memory>

namespace typecatalog {

namespace {

std::mutex& catalogLock() {
  static std::mutex lock;
  return lock;
}

// Made under the lock, on first use.
FontCatalog& processCatalog() {
  static const std::unique_ptr<FontSource> source = makePlatformFontSource();
  static FontCatalog catalog(*source);
  return catalog;
}

}  // namespace

CatalogAccess::CatalogAccess() : lock_(catalogLock()), catalog_(processCatalog()) {}

}  // namespace typecatalog
