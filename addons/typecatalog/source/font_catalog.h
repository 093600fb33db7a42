// FontCatalog: listing, scoring and matching of installed faces over a
// FontSource. The same rules serve every platform backend.
#pragma once

#include <cstdint>
#include <string>

#include "font_descriptor.h"
#include "font_source.h"

namespace typecatalog {

// Lower is better; 0 is a perfect match. Saturates at the largest int32_t.
using MatchScore = std::int32_t;

// Scores up to this bound are close matches in findFonts: less than one
// weight-class step, no width step and no italic mismatch.
inline constexpr MatchScore kCloseMatchLimit = 9999;

class FontCatalog {
 public:
  explicit FontCatalog(FontSource& source);

  // A complete descriptor of an installed face. The second form takes the
  // face's texts instead of copying them.
  static FontDescriptorPtr createFontDescriptor(const FontFace& face);
  static FontDescriptorPtr createFontDescriptor(FontFace&& face);
  // The platform request for a request descriptor: its names, plus the
  // symbolic bits for italic, weight 700, monospace, width 3 and width 7.
  static FontRequest getFontDescriptor(const FontDescriptor& descriptor);
  // How far a face is from a request.
  static MatchScore metricForMatch(const FontFace& face, const FontDescriptor& descriptor);
  // The face of the list with the lowest score (the first of equals), or
  // nullptr for an empty list.
  static const FontFace* findBest(const FontDescriptor& descriptor, const FaceList& faces);
  // Whether the face has the four texts every answer carries (path,
  // PostScript name, family, style). A face without one cannot be described
  // and is left out of the answers, so one odd face spoils no listing.
  static bool isDescribable(const FontFace& face);
  // Whether a request can match any face by its names: a name with a NUL
  // inside is no face's name.
  static bool hasMatchableNames(const FontDescriptor& descriptor);

  // Every installed face that can be described, in the service's order.
  ResultSetPtr getAvailableFonts();
  // The close matches of a request, best first.
  ResultSetPtr findFonts(const FontDescriptor& descriptor);
  // The best match of a request, falling back to a traits-only match; null
  // when even that finds nothing. Only faces that can be described count.
  FontDescriptorPtr findFont(const FontDescriptor& descriptor);
  // The face the platform draws the text with when asked for the named font.
  FontDescriptorPtr substituteFont(const std::string& postscriptName, const std::string& text);

 private:
  FontSource& source_;
};

}  // namespace typecatalog
