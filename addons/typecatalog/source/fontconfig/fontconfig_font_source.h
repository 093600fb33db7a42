// FontSource over fontconfig. Faces come from the configuration's raw font
// sets, never from a render-prepared match (which would carry synthetic bold
// and italic), and are reported with trait values that the catalog's scales
// map back to the faces' own weight and width classes.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

#include "../font_source.h"

namespace typecatalog {

class FontconfigFontSource final : public FontSource {
 public:
  // configFile empty: the default configuration (which honours
  // FONTCONFIG_FILE); otherwise that configuration file alone. Loading happens
  // on first use.
  explicit FontconfigFontSource(std::string configFile = {});
  ~FontconfigFontSource() override;

  FontconfigFontSource(const FontconfigFontSource&) = delete;
  FontconfigFontSource& operator=(const FontconfigFontSource&) = delete;

  FaceList availableFaces() override;
  FaceList matchingFaces(const FontRequest& request, MatchScope scope) override;
  std::optional<FontFace> faceForText(const std::string& postscriptName,
                                      const std::string& text) override;

 private:
  FcConfig* config();

  std::string configFile_;
  FcConfig* config_ = nullptr;
};

// The trait values a face with these fontconfig properties reports.
float weightTraitFromFontconfig(double fcWeight);
float widthTraitFromFontconfig(double fcWidth);

}  // namespace typecatalog
