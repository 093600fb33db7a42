// FontSource: what the catalog needs of a platform font service. A backend
// reports installed faces with their raw attributes and matches requests;
// every decision on top of that (trait scales, scoring, filtering, order,
// fallback) belongs to the catalog.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "font_descriptor.h"

namespace typecatalog {

// Symbolic trait bits, with the values the platform font service publishes.
namespace symbolic {
inline constexpr std::uint32_t kItalic = 0x1;
inline constexpr std::uint32_t kBold = 0x2;
inline constexpr std::uint32_t kExpanded = 0x20;
inline constexpr std::uint32_t kCondensed = 0x40;
inline constexpr std::uint32_t kMonospace = 0x400;
}  // namespace symbolic

// The traits a face reports. Missing entries read as 0.
struct FaceTraits {
  float weight = 0.0f;          // -1 ... 1, 0 regular
  float width = 0.0f;           // -1 ... 1, 0 normal
  std::uint32_t symbolic = 0;   // set of symbolic bits
};

// One installed face, as the service describes it. Missing texts are nullopt.
struct FontFace {
  OptionalText path;
  OptionalText postscriptName;
  OptionalText family;
  OptionalText style;
  FaceTraits traits;
};

using FaceList = std::vector<FontFace>;

// A platform request: the names a face must carry and the symbolic bits it
// must have (0: none).
struct FontRequest {
  OptionalText postscriptName;
  OptionalText family;
  OptionalText style;
  std::uint32_t symbolic = 0;
};

// Which request attributes must match: all of them, or only the traits.
enum class MatchScope { kAllAttributes, kTraitsOnly };

class FontSource {
 public:
  virtual ~FontSource() = default;

  // Every available face, in the service's order.
  virtual FaceList availableFaces() = 0;
  // The faces the service finds matching the request, in the service's order.
  virtual FaceList matchingFaces(const FontRequest& request, MatchScope scope) = 0;
  // The face the service would draw the whole text with when asked for the
  // font named postscriptName (UTF-8 texts). Empty only when the service has
  // no face at all.
  virtual std::optional<FontFace> faceForText(const std::string& postscriptName,
                                              const std::string& text) = 0;
};

// The platform's own font service (fontconfig on Linux, CoreText on macOS).
std::unique_ptr<FontSource> makePlatformFontSource();

}  // namespace typecatalog
