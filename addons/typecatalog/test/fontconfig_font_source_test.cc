/*
 * Runs the fontconfig-backed font source against a folder of fixture fonts, alone and beneath a
 * FontCatalog. The first two tests check that fontconfig's weights and widths, once turned into
 * traits, come back from trait_scales.cc as the intended classes. The others share a temporary
 * configuration, written once before the first of them and removed after the last, while each test
 * builds its own source and catalog from it. They cover listing, matching by names and symbolic
 * bits, the choice of a face for a text, and searches through the catalog.
 */
#include "fontconfig/fontconfig_font_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "font_catalog.h"
#include "trait_scales.h"

namespace typecatalog {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

TEST(FontconfigTraits, WeightsMapBackToTheirOpenTypeClass) {
  struct Case {
    double fcWeight;
    FontWeight expected;
  };
  // Each trait must land in the right bracket of weightClassFromTrait, and some are narrow: bold
  // has to come out above 0.35 and at most 0.4 to give 700. Book and regular share class 400, as
  // black and extra black share 900, so the mapping cannot be reversed.
  const Case cases[] = {
      {FC_WEIGHT_THIN, 100},     {FC_WEIGHT_EXTRALIGHT, 200}, {FC_WEIGHT_LIGHT, 300},
      {FC_WEIGHT_BOOK, 400},     {FC_WEIGHT_REGULAR, 400},    {FC_WEIGHT_MEDIUM, 500},
      {FC_WEIGHT_DEMIBOLD, 600}, {FC_WEIGHT_BOLD, 700},       {FC_WEIGHT_EXTRABOLD, 800},
      {FC_WEIGHT_BLACK, 900},    {FC_WEIGHT_EXTRABLACK, 900},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(weightClassFromTrait(weightTraitFromFontconfig(c.fcWeight)), c.expected)
        << "fontconfig weight " << c.fcWeight;
  }
}

TEST(FontconfigTraits, WidthsMapBackToTheirOpenTypeClass) {
  // Fontconfig's widths are percentages of the normal width; the entry at index 0 belongs to class
  // 1 and the one at index 8 to class 9.
  const double widths[] = {50, 62.5, 75, 87.5, 100, 112.5, 125, 150, 200};
  for (FontWidth widthClass = 1; widthClass <= 9; ++widthClass) {
    const double fcWidth = widths[widthClass - 1];
    EXPECT_EQ(widthClassFromTrait(widthTraitFromFontconfig(fcWidth)), widthClass)
        << "fontconfig width " << fcWidth;
  }
  // In-between widths go to the nearest class.
  EXPECT_EQ(widthClassFromTrait(widthTraitFromFontconfig(97)), 5u);
  // 180 is 20 away from 200 but 30 from 150, hence class 9; likewise 97 is nearer to 100 than to
  // 87.5. widthClassFromTrait cuts off fractions, so the rounding to the nearest class has to
  // happen in widthTraitFromFontconfig.
  EXPECT_EQ(widthClassFromTrait(widthTraitFromFontconfig(180)), 9u);
}

// A fontconfig configuration that lists the fixture fonts only, with its own
// cache folder.
class FixtureFonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "typecatalog-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's writable buffer,
    // and afterwards pattern holds the name of the folder it made.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = new std::filesystem::path(pattern);
    std::ofstream conf(*folder_ / "fonts.conf");
    // The fixture folder is the only font folder named, so fonts installed on the machine cannot
    // change the expected lists. The stream is closed when this function returns, before any test
    // opens the file.
    conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
         << "<fontconfig><dir>" << TYPECATALOG_FIXTURE_FONTS << "</dir><cachedir>"
         << (*folder_ / "cache").string() << "</cachedir></fontconfig>\n";
  }
  static void TearDownTestSuite() {
    // Runs after the last test's fixture is destroyed, so no source made here still uses the
    // configuration or the cache.
    std::filesystem::remove_all(*folder_);
    delete folder_;
    folder_ = nullptr;
  }

  static std::vector<std::string> names(const FaceList& faces) {
    std::vector<std::string> result;
    for (const FontFace& face : faces) result.push_back(face.postscriptName.value_or("?"));
    return result;
  }

  static inline std::filesystem::path* folder_ = nullptr;
  // Built anew for each test, after SetUpTestSuite has set folder_. It must stay above catalog,
  // which is constructed over it.
  FontconfigFontSource source{(*folder_ / "fonts.conf").string()};
  FontCatalog catalog{source};
};

TEST_F(FixtureFonts, ListsEveryFaceWithItsClasses) {
  struct Expected {
    FontWeight weight;
    FontWidth width;
    bool italic;
    bool monospace;
    const char* family;
    const char* style;
  };
  // Keyed by PostScript name, so the test does not depend on the order in which the fonts are
  // listed.
  const std::map<std::string, Expected> expected = {
      {"VantoraTestSans-Regular", {400, 5, false, false, "Vantora Test Sans", "Regular"}},
      {"VantoraTestSans-Semibold", {600, 5, false, false, "Vantora Test Sans", "Semibold"}},
      {"VantoraTestSans-Bold", {700, 5, false, false, "Vantora Test Sans", "Bold"}},
      {"VantoraTestSans-Italic", {400, 5, true, false, "Vantora Test Sans", "Italic"}},
      {"VantoraTestSans-BoldItalic", {700, 5, true, false, "Vantora Test Sans", "Bold Italic"}},
      {"VantoraTestSans-Condensed", {400, 3, false, false, "Vantora Test Sans", "Condensed"}},
      {"VantoraTestSans-Expanded", {400, 7, false, false, "Vantora Test Sans", "Expanded"}},
      {"VantoraTestMono-Regular", {400, 5, false, true, "Vantora Test Mono", "Regular"}},
      {"VantoraTestSymbols-Regular", {400, 5, false, false, "Vantora Test Symbols", "Regular"}},
  };
  const ResultSetPtr fonts = catalog.getAvailableFonts();
  ASSERT_EQ(fonts->size(), expected.size());
  for (const auto& font : *fonts) {
    ASSERT_TRUE(font->postscriptName);
    const std::string& name = *font->postscriptName;
    const auto it = expected.find(name);
    // Stops the test on an unexpected face, since the lines below dereference the iterator.
    ASSERT_NE(it, expected.end()) << name;
    EXPECT_EQ(font->path, std::string(TYPECATALOG_FIXTURE_FONTS) + "/" + name + ".ttf");
    EXPECT_EQ(font->family, it->second.family) << name;
    EXPECT_EQ(font->style, it->second.style) << name;
    EXPECT_EQ(font->weight, it->second.weight) << name;
    EXPECT_EQ(font->width, it->second.width) << name;
    EXPECT_EQ(font->italic, it->second.italic) << name;
    EXPECT_EQ(font->monospace, it->second.monospace) << name;
    EXPECT_FALSE(font->oblique) << name;
  }
}

TEST_F(FixtureFonts, MatchingComparesNamesLooselyAndRequiresEverySymbolicBit) {
  struct Case {
    const char* what;
    FontRequest request;
    MatchScope scope;
    std::vector<std::string> expected;
  };
  // The request fields are PostScript name, family, style and symbolic bits. A requested bit is a
  // condition, and several must all hold: bold with italic leaves out the plain bold and the plain
  // italic face. The bold bit admits Semibold too, so the source is looser than a catalog search
  // for weight 700, which drops it by score.
  const Case cases[] = {
      {"family, ignoring case and blanks",
       {std::nullopt, "vantoratestMONO", std::nullopt, 0},
       MatchScope::kAllAttributes,
       {"VantoraTestMono-Regular"}},
      {"PostScript name", {"VantoraTestSans-Italic", std::nullopt, std::nullopt, 0},
       MatchScope::kAllAttributes, {"VantoraTestSans-Italic"}},
      {"family and style", {std::nullopt, "Vantora Test Sans", "bold italic", 0},
       MatchScope::kAllAttributes, {"VantoraTestSans-BoldItalic"}},
      {"bold means weight 600 or more", {std::nullopt, std::nullopt, std::nullopt, symbolic::kBold},
       MatchScope::kAllAttributes,
       {"VantoraTestSans-Semibold", "VantoraTestSans-Bold", "VantoraTestSans-BoldItalic"}},
      {"bold italic",
       {std::nullopt, std::nullopt, std::nullopt, symbolic::kBold | symbolic::kItalic},
       MatchScope::kAllAttributes, {"VantoraTestSans-BoldItalic"}},
      {"condensed", {std::nullopt, std::nullopt, std::nullopt, symbolic::kCondensed},
       MatchScope::kAllAttributes, {"VantoraTestSans-Condensed"}},
      {"expanded", {std::nullopt, std::nullopt, std::nullopt, symbolic::kExpanded},
       MatchScope::kAllAttributes, {"VantoraTestSans-Expanded"}},
      {"monospace", {std::nullopt, std::nullopt, std::nullopt, symbolic::kMonospace},
       MatchScope::kAllAttributes, {"VantoraTestMono-Regular"}},
      {"unknown family", {std::nullopt, "No Such Family", std::nullopt, symbolic::kItalic},
       MatchScope::kAllAttributes, {}},
      {"traits only ignores the names",
       {"No-Such-Face", "No Such Family", "Nope", symbolic::kItalic}, MatchScope::kTraitsOnly,
       {"VantoraTestSans-Italic", "VantoraTestSans-BoldItalic"}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(names(source.matchingFaces(c.request, c.scope)),
                UnorderedElementsAreArray(c.expected))
        << c.what;
  }
}

TEST_F(FixtureFonts, MatchingKeepsTheListingOrder) {
  const FaceList all = source.availableFaces();
  std::vector<std::string> expected;
  for (const FontFace& face : all) {
    // The expected order is taken from the listing itself, so the test holds whatever order
    // fontconfig returns.
    if (face.family == "Vantora Test Sans") expected.push_back(*face.postscriptName);
  }
  EXPECT_EQ(names(source.matchingFaces({std::nullopt, "Vantora Test Sans", std::nullopt, 0},
                                       MatchScope::kAllAttributes)),
            expected);
}

TEST_F(FixtureFonts, FaceForTextPrefersTheNamedFontThenCoverage) {
  struct Case {
    const char* what;
    const char* postscriptName;
    const char* text;
    const char* expected;
  };
  // A named font that covers the whole text wins, and an empty text is covered by any font.
  // Otherwise a face covering everything is taken, and failing that one that covers the first
  // character: the last mixed text starts with U+2603, which leads to the symbols font.
  const Case cases[] = {
      {"the named font covers the text", "VantoraTestSans-Bold", "Hello", "VantoraTestSans-Bold"},
      {"another named font", "VantoraTestMono-Regular", "x = 1;", "VantoraTestMono-Regular"},
      {"only one face covers the text", "VantoraTestSans-Regular", "\u2603\u2605",
       "VantoraTestSymbols-Regular"},
      {"no face covers all: the first covering the first character", "VantoraTestSans-Regular",
       "\u2603a", "VantoraTestSymbols-Regular"},
      {"empty text", "VantoraTestSans-Italic", "", "VantoraTestSans-Italic"},
  };
  for (const Case& c : cases) {
    const std::optional<FontFace> face = source.faceForText(c.postscriptName, c.text);
    ASSERT_TRUE(face) << c.what;
    EXPECT_EQ(face->postscriptName, c.expected) << c.what;
  }
  // A face the named font cannot draw with still gives some face.
  EXPECT_TRUE(source.faceForText("No-Such-Face", "\xF0\x9F\x98\x80"));
}

TEST_F(FixtureFonts, CatalogFindsOverFontconfig) {
  // The bold bit lets Semibold, Bold and Bold Italic through the source. The catalog then scores
  // them 10000, 0 and 810000 against weight 700 upright, and only Bold is close enough to stay.
  FontDescriptor bold(std::nullopt, std::nullopt, std::string("Vantora Test Sans"), std::nullopt,
                      700, 0, false, false, false);
  const ResultSetPtr results = catalog.findFonts(bold);
  std::vector<std::string> found;
  for (const auto& d : *results) found.push_back(d->postscriptName.value_or("?"));
  EXPECT_THAT(found, ElementsAre("VantoraTestSans-Bold"));

  // The fallback drops the family but keeps the italic bit, which leaves Italic and Bold Italic.
  // No weight is requested, so both score 0 and the listing order decides between them; the checks
  // therefore look at the italic flag and the family, not at the face's name.
  FontDescriptor italicMono(std::nullopt, std::nullopt, std::string("Vantora Test Mono"),
                            std::nullopt, 0, 0, true, false, false);
  // No italic mono face: the traits-only fallback finds the italic faces.
  const FontDescriptorPtr best = catalog.findFont(italicMono);
  ASSERT_TRUE(best);
  EXPECT_TRUE(best->italic);
  EXPECT_EQ(best->family, "Vantora Test Sans");
}

}  // namespace
}  // namespace typecatalog
