// The process-wide catalog over the platform's font service, made on first use
// and kept for the life of the process.
#pragma once

#include "font_catalog.h"

namespace typecatalog {

FontCatalog& processCatalog();

}  // namespace typecatalog
