/*
 * Builds a font record by moving the four by-value texts into its members, so a caller that passes
 * temporaries or moved strings hands them over without another copy.
 */
#include "font_descriptor.h"

#include <utility>

namespace typecatalog {

FontDescriptor::FontDescriptor(OptionalText path, OptionalText postscriptName,
                               OptionalText family, OptionalText style, FontWeight weight,
                               FontWidth width, bool italic, bool oblique, bool monospace)
    : path(std::move(path)),
      postscriptName(std::move(postscriptName)),
      family(std::move(family)),
      style(std::move(style)),
      weight(weight),
      width(width),
      italic(italic),
      oblique(oblique),
      monospace(monospace) {}

}  // namespace typecatalog
