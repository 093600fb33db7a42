// A FontSource serving fixed faces, recording what the catalog asks of it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "font_source.h"

namespace typecatalog {

// A face with all four texts set, so a test that needs an incomplete one has to clear a field
// afterwards. The default traits of 0 are the values weightClassFromTrait turns into class 400 and
// widthClassFromTrait into class 5.
inline FontFace makeFace(const std::string& postscriptName, float weight = 0.0f,
                         float width = 0.0f, std::uint32_t symbolicBits = 0) {
  FontFace face;
  face.path = "/fonts/" + postscriptName + ".ttf";
  face.postscriptName = postscriptName;
  face.family = "Family";
  face.style = "Style";
  face.traits = {weight, width, symbolicBits};
  return face;
}

class FakeFontSource final : public FontSource {
 public:
  struct MatchCall {
    FontRequest request;
    MatchScope scope;
  };

  FaceList available;
  FaceList matches;            // answer with every attribute mandatory
  FaceList traitsOnlyMatches;  // answer with only the traits mandatory
  std::optional<FontFace> textFace;

  // Calls are appended in order and kept until a test clears the list, so its size also tells how
  // often the catalog asked.
  std::vector<MatchCall> matchCalls;
  std::vector<std::pair<std::string, std::string>> textCalls;

  FaceList availableFaces() override { return available; }
  FaceList matchingFaces(const FontRequest& request, MatchScope scope) override {
    matchCalls.push_back({request, scope});
    // The scope alone picks the answer; the request is recorded but filters nothing.
    return scope == MatchScope::kAllAttributes ? matches : traitsOnlyMatches;
  }
  std::optional<FontFace> faceForText(const std::string& postscriptName,
                                      const std::string& text) override {
    textCalls.emplace_back(postscriptName, text);
    return textFace;
  }
};

}  // namespace typecatalog
