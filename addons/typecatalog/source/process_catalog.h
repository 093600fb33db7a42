// The process-wide catalog over the platform's font service, made on first use
// and kept for the life of the process. Every environment that loads the
// addon (the main thread, Workers) shares it, one call at a time: a
// CatalogAccess holds the catalog's lock for as long as it lives.
//
// Take it for the catalog call alone, as a temporary:
//     ResultSetPtr fonts = CatalogAccess()->getAvailableFonts();
// never while script code runs (reading request properties, converting
// results, calling back), which could call into the catalog again.
#pragma once

#include <mutex>

#include "font_catalog.h"

namespace typecatalog {

class CatalogAccess {
 public:
  CatalogAccess();
  CatalogAccess(const CatalogAccess&) = delete;
  CatalogAccess& operator=(const CatalogAccess&) = delete;

  FontCatalog* operator->() const { return &catalog_; }

 private:
  std::unique_lock<std::mutex> lock_;
  FontCatalog& catalog_;
};

}  // namespace typecatalog
