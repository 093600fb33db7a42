// FontSource over CoreText: the available-font collection, face attributes,
// matching requests and the font that covers a text. Every CoreText object an
// operation creates is released before it returns, except the collection,
// which is made on first use and kept for the life of the process.
#pragma once

#include <CoreText/CoreText.h>

#include <optional>
#include <string>

#include "../font_source.h"

namespace typecatalog {

class CoreTextFontSource final : public FontSource {
 public:
  CoreTextFontSource() = default;
  CoreTextFontSource(const CoreTextFontSource&) = delete;
  CoreTextFontSource& operator=(const CoreTextFontSource&) = delete;

  FaceList availableFaces() override;
  FaceList matchingFaces(const FontRequest& request, MatchScope scope) override;
  std::optional<FontFace> faceForText(const std::string& postscriptName,
                                      const std::string& text) override;

 private:
  CTFontCollectionRef collection_ = nullptr;
};

}  // namespace typecatalog
