/*
 * Checks the catalog's conversions, scoring and searches against a fake font source, so the fonts
 * installed on the machine have no influence. The static conversions and the score come first, as
 * tables of cases, and the search tests rest on them: the scores decide which faces findFonts
 * admits and which one findFont picks. The search tests fill the fake's answers, call the catalog
 * and compare PostScript names; several also read the recorded calls to see which scope was asked
 * and how often. Two helpers turn weight and width classes into traits, undoing the scales in
 * trait_scales.cc.
 */
#include "font_catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "fake_font_source.h"

namespace typecatalog {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr MatchScore kCeiling = std::numeric_limits<MatchScore>::max();

// The weight trait a face of the given class reports.
float weightTrait(int weightClass) {
  // One trait for each class from 100 to 900, each inside its bracket in weightClassFromTrait:
  // 0.23 is above 0 and at most 0.25, so it gives 500, while 0.62 is past the last bound of 0.6
  // and gives 900.
  constexpr float kTraits[] = {-0.8f, -0.6f, -0.4f, 0.0f, 0.23f, 0.3f, 0.4f, 0.56f, 0.62f};
  // The class must lie between 100 and 999, or the index leaves the table; 700 gives index 6 and
  // so 0.4.
  return kTraits[weightClass / 100 - 1];
}

// The width trait a face of the given class reports.
float widthTrait(int widthClass) {
  // Inverse of widthClassFromTrait, in two halves that meet at class 5. Class 3 gives 2 / 4 - 1 =
  // -0.5, and on the way back (-0.5 + 1) * 4 + 1 = 3. Quarters are exact in a float, so the
  // truncation there loses no class.
  return widthClass >= 5 ? (widthClass - 5) / 4.0f : (widthClass - 1) / 4.0f - 1.0f;
}

// A weight or width of 0 stands for "not given" and adds nothing to the score. The constant false
// passed between italic and monospace is oblique.
FontDescriptor request(FontWeight weight = 0, FontWidth width = 0, bool italic = false,
                       bool monospace = false) {
  return FontDescriptor(std::nullopt, std::nullopt, std::nullopt, std::nullopt, weight, width,
                        italic, false, monospace);
}

std::vector<std::string> postscriptNames(const ResultSet& results) {
  std::vector<std::string> names;
  // The "?" makes a missing name show up in the comparison instead of reading an empty optional.
  for (const auto& descriptor : results) names.push_back(descriptor->postscriptName.value_or("?"));
  return names;
}

TEST(CreateFontDescriptor, CopiesNamesAndMapsTraits) {
  // Weight 700 goes in as trait 0.4 and width 3 as trait -0.5. The italic bit must set italic
  // alone and leave oblique false.
  const FontFace face = makeFace("Sans-BoldItalic", weightTrait(700), widthTrait(3),
                                 symbolic::kItalic | symbolic::kMonospace | symbolic::kBold);
  const FontDescriptorPtr descriptor = FontCatalog::createFontDescriptor(face);
  EXPECT_EQ(descriptor->path, "/fonts/Sans-BoldItalic.ttf");
  EXPECT_EQ(descriptor->postscriptName, "Sans-BoldItalic");
  EXPECT_EQ(descriptor->family, "Family");
  EXPECT_EQ(descriptor->style, "Style");
  EXPECT_EQ(descriptor->weight, 700u);
  EXPECT_EQ(descriptor->width, 3u);
  EXPECT_TRUE(descriptor->italic);
  EXPECT_FALSE(descriptor->oblique);
  EXPECT_TRUE(descriptor->monospace);
}

TEST(CreateFontDescriptor, FaceWithoutTraitsOrNamesIsRegularWithNullTexts) {
  // createFontDescriptor still describes a face that lacks all its texts; leaving such faces out
  // is the business of the listing and the searches, tested further down.
  const FontDescriptorPtr descriptor = FontCatalog::createFontDescriptor(FontFace{});
  EXPECT_EQ(descriptor->path, std::nullopt);
  EXPECT_EQ(descriptor->postscriptName, std::nullopt);
  EXPECT_EQ(descriptor->family, std::nullopt);
  EXPECT_EQ(descriptor->style, std::nullopt);
  EXPECT_EQ(descriptor->weight, 400u);
  EXPECT_EQ(descriptor->width, 5u);
  EXPECT_FALSE(descriptor->italic);
  EXPECT_FALSE(descriptor->monospace);
}

TEST(GetFontDescriptor, SetsSymbolicBitsOnlyForTheirTriggerValues) {
  struct Case {
    const char* what;
    FontDescriptor descriptor;
    std::uint32_t bits;
  };
  // The bits come from exact values, not from ranges: weight 600 gives no bold bit and width 2 no
  // condensed bit, although each is the class next to one that does.
  const Case cases[] = {
      {"nothing given", request(), 0},
      {"weight 700", request(700), symbolic::kBold},
      {"weight 400", request(400), 0},
      {"weight 600", request(600), 0},
      {"width 3", request(0, 3), symbolic::kCondensed},
      {"width 7", request(0, 7), symbolic::kExpanded},
      {"width 5", request(0, 5), 0},
      {"width 2", request(0, 2), 0},
      {"italic", request(0, 0, true), symbolic::kItalic},
      {"monospace", request(0, 0, false, true), symbolic::kMonospace},
      {"everything", request(700, 7, true, true),
       symbolic::kBold | symbolic::kExpanded | symbolic::kItalic | symbolic::kMonospace},
  };
  for (const Case& c : cases) {
    const FontRequest built = FontCatalog::getFontDescriptor(c.descriptor);
    EXPECT_EQ(built.symbolic, c.bits) << c.what;
    EXPECT_FALSE(built.postscriptName || built.family || built.style) << c.what;
  }
}

TEST(GetFontDescriptor, PassesGivenNamesOnly) {
  FontDescriptor descriptor(std::string("/ignored/path.ttf"), std::string("Sans-Bold"),
                            std::nullopt, std::string("Bold"), 0, 0, false, true, false);
  const FontRequest built = FontCatalog::getFontDescriptor(descriptor);
  EXPECT_EQ(built.postscriptName, "Sans-Bold");
  EXPECT_EQ(built.family, std::nullopt);
  EXPECT_EQ(built.style, "Bold");
  EXPECT_EQ(built.symbolic, 0u) << "oblique and path never reach the request";
}

TEST(MetricForMatch, ScoresWeightWidthAndItalicDistances) {
  struct Case {
    const char* what;
    FontFace face;
    FontDescriptor descriptor;
    MatchScore expected;
  };
  // Each term is a squared distance: weight in class units, width at 100 per class step, and a
  // fixed 810000 (900 squared) when italic differs. In the summed case 700 against 500 gives 200 *
  // 200 = 40000, width 5 against 6 gives 10000, and the italic term brings the score to 860000.
  const Case cases[] = {
      {"nothing requested", makeFace("a", weightTrait(900), widthTrait(9)), request(), 0},
      {"same weight", makeFace("a", weightTrait(700)), request(700), 0},
      {"one weight step", makeFace("a", weightTrait(600)), request(700), 10000},
      {"between two classes", makeFace("a", weightTrait(600)), request(650), 2500},
      {"one width step", makeFace("a", 0.0f, widthTrait(4)), request(0, 5), 10000},
      {"two width steps", makeFace("a", 0.0f, widthTrait(7)), request(0, 5), 40000},
      {"italic face, upright request", makeFace("a", 0.0f, 0.0f, symbolic::kItalic), request(),
       810000},
      {"upright face, italic request", makeFace("a"), request(0, 0, true), 810000},
      {"italic both", makeFace("a", 0.0f, 0.0f, symbolic::kItalic), request(0, 0, true), 0},
      {"all three add up", makeFace("a", weightTrait(500), widthTrait(6)), request(700, 5, true),
       40000 + 10000 + 810000},
      {"monospace is not scored", makeFace("a"), request(0, 0, false, true), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FontCatalog::metricForMatch(c.face, c.descriptor), c.expected) << c.what;
  }
}

TEST(MetricForMatch, AbsurdRequestsSaturateInsteadOfOverflowing) {
  struct Case {
    const char* what;
    FontDescriptor descriptor;
  };
  // The face has weight 400 and width 5, so the edges are counted from there. 46341 squared is
  // 2147488281, just over 2147483647, while 46340 squared is 2147395600 and still fits. For width,
  // 464 steps count as 46400, whose square is 2152960000. Squaring such distances in a signed
  // 32-bit integer would overflow, which is undefined behaviour.
  const Case cases[] = {
      {"largest weight", request(0xFFFFFFFFu)},
      {"weight just past the ceiling", request(400 + 46341)},
      {"largest width", request(0, 0xFFFFFFFFu)},
      {"width just past the ceiling", request(0, 5 + 464)},
      {"every term huge", request(0xFFFFFFFFu, 0xFFFFFFFFu, true)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FontCatalog::metricForMatch(makeFace("a"), c.descriptor), kCeiling) << c.what;
  }
  // Just below the ceiling the score is exact.
  EXPECT_EQ(FontCatalog::metricForMatch(makeFace("a"), request(400 + 46340)), 46340 * 46340);
}

class CatalogTest : public ::testing::Test {
 protected:
  FakeFontSource source;
  // Built over source, so source has to be declared first: members are initialised in declaration
  // order. Each test gets a new fixture and therefore starts with an empty call log.
  FontCatalog catalog{source};
};

TEST_F(CatalogTest, GetAvailableFontsKeepsTheServiceOrder) {
  source.available = {makeFace("c"), makeFace("a"), makeFace("b")};
  EXPECT_THAT(postscriptNames(*catalog.getAvailableFonts()), ElementsAre("c", "a", "b"));
  // The second listing must come back empty, so the catalog has to ask the source again and may
  // not reuse its first answer.
  source.available.clear();
  EXPECT_THAT(postscriptNames(*catalog.getAvailableFonts()), IsEmpty());
}

TEST_F(CatalogTest, FindFontsAdmitsOnlyCloseMatchesBestFirst) {
  source.matches = {
      makeFace("w800", weightTrait(800)),
      makeFace("w600", weightTrait(600)),
      makeFace("w700-italic", weightTrait(700), 0.0f, symbolic::kItalic),
      makeFace("w700", weightTrait(700)),
      makeFace("w700-condensed", weightTrait(700), widthTrait(4)),
      makeFace("w700-second", weightTrait(700)),
  };
  struct Case {
    const char* what;
    FontDescriptor descriptor;
    std::vector<std::string> expected;
  };
  // One whole class step is already too far: for 700, w600 and w800 score 10000 and are dropped.
  // For 650, w600 and w700 score 2500 and stay, while w800 scores 150 * 150 = 22500. A trait the
  // request leaves out costs nothing, which is why the condensed face passes until width 5 is
  // asked for. Italic is compared even when not requested, so w700-italic drops out of the upright
  // cases with 810000.
  const Case cases[] = {
      {"weight 700 admits class 700 only", request(700), {"w700", "w700-condensed", "w700-second"}},
      {"weight 650 admits 600 and 700 alike", request(650),
       {"w600", "w700", "w700-condensed", "w700-second"}},
      {"width 5 drops the condensed face", request(700, 5), {"w700", "w700-second"}},
      {"italic leaves out upright faces", request(700, 0, true), {"w700-italic"}},
      {"nothing given admits every upright face", request(),
       {"w800", "w600", "w700", "w700-condensed", "w700-second"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(postscriptNames(*catalog.findFonts(c.descriptor)), c.expected) << c.what;
  }
}

TEST_F(CatalogTest, FindFontsSortsByScore) {
  // The face named w450-ish carries the trait of class 500, so it ties with w500 in both requests.
  // Ties must keep the service's order, which calls for a stable sort.
  source.matches = {makeFace("w500", weightTrait(500)), makeFace("w400", weightTrait(400)),
                    makeFace("w450-ish", weightTrait(500))};
  // 450 is 50 away from 400 and 500: all three tie at 2500 and keep their order.
  EXPECT_THAT(postscriptNames(*catalog.findFonts(request(450))),
              ElementsAre("w500", "w400", "w450-ish"));
  // 420 prefers 400 (400) over 500 (6400).
  EXPECT_THAT(postscriptNames(*catalog.findFonts(request(420))),
              ElementsAre("w400", "w500", "w450-ish"));
}

TEST_F(CatalogTest, FindFontsSendsTheBuiltRequestAndNeverFallsBack) {
  FontDescriptor descriptor(std::nullopt, std::nullopt, std::string("Sans"), std::nullopt, 700,
                            3, false, false, false);
  // This face would score 0 and be admitted, so it would show up if findFonts ever asked for the
  // traits-only match.
  source.traitsOnlyMatches = {makeFace("fallback", weightTrait(700), widthTrait(3))};
  EXPECT_THAT(postscriptNames(*catalog.findFonts(descriptor)), IsEmpty());
  ASSERT_EQ(source.matchCalls.size(), 1u);
  EXPECT_EQ(source.matchCalls[0].scope, MatchScope::kAllAttributes);
  EXPECT_EQ(source.matchCalls[0].request.family, "Sans");
  EXPECT_EQ(source.matchCalls[0].request.symbolic, symbolic::kBold | symbolic::kCondensed);
}

TEST_F(CatalogTest, FindFontStopsAtTheFirstPerfectMatch) {
  // For an italic request the upright face scores 810000 and both italic faces score 0; the
  // earlier of the two has to win.
  source.matches = {makeFace("upright"),
                    makeFace("italic-one", 0.0f, 0.0f, symbolic::kItalic),
                    makeFace("italic-two", 0.0f, 0.0f, symbolic::kItalic)};
  const FontDescriptorPtr found = catalog.findFont(request(0, 0, true));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->postscriptName, "italic-one");
  EXPECT_EQ(source.matchCalls.size(), 1u) << "no fallback when the first match has faces";
}

TEST_F(CatalogTest, FindFontKeepsTheFirstOfEqualScores) {
  source.matches = {makeFace("w600", weightTrait(600)), makeFace("w800", weightTrait(800)),
                    makeFace("w900", weightTrait(900))};
  // For 700, w600 and w800 both score 10000; for 850, w800 and w900 both score 2500. The earlier
  // face wins each time. findFont has no score limit here: it returns w600 at 10000, a score
  // findFonts would leave out.
  EXPECT_EQ(catalog.findFont(request(700))->postscriptName, "w600");
  EXPECT_EQ(catalog.findFont(request(850))->postscriptName, "w800");
}

TEST_F(CatalogTest, FindFontFallsBackToTheTraitsOnlyMatch) {
  // The list for the full match stays empty, so findFont has to ask a second time. Among these
  // faces w400 scores 300 * 300 = 90000 and w700 scores 0. The second request still carries the
  // missing name; ignoring it is left to the source.
  source.traitsOnlyMatches = {makeFace("w400", weightTrait(400)),
                              makeFace("w700", weightTrait(700))};
  FontDescriptor descriptor(std::nullopt, std::string("Missing-Font"), std::nullopt,
                            std::nullopt, 700, 0, false, false, false);
  const FontDescriptorPtr found = catalog.findFont(descriptor);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->postscriptName, "w700");
  ASSERT_EQ(source.matchCalls.size(), 2u);
  EXPECT_EQ(source.matchCalls[0].scope, MatchScope::kAllAttributes);
  EXPECT_EQ(source.matchCalls[1].scope, MatchScope::kTraitsOnly);
  EXPECT_EQ(source.matchCalls[1].request.postscriptName, "Missing-Font");
  EXPECT_EQ(source.matchCalls[1].request.symbolic, symbolic::kBold);
}

TEST_F(CatalogTest, FindFontGivesNothingOnlyWhenBothMatchesAreEmpty) {
  EXPECT_EQ(catalog.findFont(request(700)), nullptr);
  EXPECT_EQ(source.matchCalls.size(), 2u);
}

TEST_F(CatalogTest, FindFontStillAnswersWhenEveryScoreSaturates) {
  source.matches = {makeFace("first"), makeFace("second")};
  // Both faces score the ceiling. A search that began with the ceiling as its best score and
  // accepted only lower ones would return null, although there are faces to choose from.
  const FontDescriptorPtr found = catalog.findFont(request(0xFFFFFFFFu));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->postscriptName, "first");
}

// A face the service reports without one of the four texts.
FontFace withoutText(const std::string& postscriptName, OptionalText FontFace::*text) {
  FontFace face = makeFace(postscriptName);
  // The member pointer selects the one text to clear, so the other three stay set and the missing
  // text is the sole reason to leave the face out.
  face.*text = std::nullopt;
  return face;
}

TEST_F(CatalogTest, FacesThatCannotBeDescribedAreLeftOutOfEveryAnswer) {
  const FaceList mixed = {makeFace("first"), withoutText("no-path", &FontFace::path),
                          withoutText("no-family", &FontFace::family),
                          withoutText("no-style", &FontFace::style), makeFace("last")};
  FontFace noPostscriptName = withoutText("", &FontFace::postscriptName);
  // Gives this face a score of 0 for weight 700, against 90000 for the regular faces, so it would
  // win if its missing name were not checked.
  noPostscriptName.traits.weight = weightTrait(700);

  source.available = mixed;
  // Placed second, between describable faces, so that skipping it must not end the walk over the
  // list.
  source.available.insert(source.available.begin() + 1, noPostscriptName);
  EXPECT_THAT(postscriptNames(*catalog.getAvailableFonts()), ElementsAre("first", "last"));

  source.matches = source.available;
  // An empty request scores all these upright faces 0, so none is dropped for its score and the
  // missing texts alone decide.
  EXPECT_THAT(postscriptNames(*catalog.findFonts(request())), ElementsAre("first", "last"));
  // The best score belongs to a face that cannot be described.
  EXPECT_EQ(catalog.findFont(request(700))->postscriptName, "first");

  // Only such faces among the full matches: the traits decide.
  source.matches = {noPostscriptName};
  // The full match is not empty this time, but it holds no describable face. That has to count as
  // no match and lead to the fallback.
  source.traitsOnlyMatches = {makeFace("by-traits")};
  EXPECT_EQ(catalog.findFont(request(700))->postscriptName, "by-traits");
  source.traitsOnlyMatches = {noPostscriptName};
  EXPECT_EQ(catalog.findFont(request(700)), nullptr);
}

TEST_F(CatalogTest, ANameWithANulInsideMatchesNoFace) {
  using namespace std::string_literals;
  source.matches = {makeFace("Sans")};
  source.traitsOnlyMatches = {makeFace("by-traits")};
  // The s suffix keeps the characters after the NUL; a plain literal would end at "Sans", the name
  // of an existing face. A source that reads names as C strings would cut it in the same way and
  // match that face by mistake.
  const OptionalText cut = "Sans\0NoSuchFamily"s;
  const FontDescriptor requests[] = {
      {std::nullopt, cut, std::nullopt, std::nullopt, 0, 0, false, false, false},
      {std::nullopt, std::nullopt, cut, std::nullopt, 0, 0, false, false, false},
      {std::nullopt, std::nullopt, std::nullopt, "\0"s, 0, 0, false, false, false},
  };
  for (const FontDescriptor& descriptor : requests) {
    // The log is cleared for each request, so the count below covers one findFonts and one
    // findFont. The single entry is findFont's traits-only match: neither search may send such a
    // name with every attribute mandatory, since the fake would answer with "Sans" whatever the
    // request says.
    source.matchCalls.clear();
    EXPECT_THAT(postscriptNames(*catalog.findFonts(descriptor)), IsEmpty());
    // findFont falls back to the traits, as for any name no face carries.
    EXPECT_EQ(catalog.findFont(descriptor)->postscriptName, "by-traits");
    ASSERT_EQ(source.matchCalls.size(), 1u);
    EXPECT_EQ(source.matchCalls[0].scope, MatchScope::kTraitsOnly);
  }
}

TEST_F(CatalogTest, SubstituteFontDescribesTheFaceTheServiceChooses) {
  source.textFace = makeFace("Emoji", 0.0f, 0.0f, 0);
  // The text holds characters of two and four bytes in UTF-8; it must reach the source unchanged,
  // as must the name.
  const FontDescriptorPtr found = catalog.substituteFont("Sans-Regular", "héllo 😀");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->postscriptName, "Emoji");
  ASSERT_EQ(source.textCalls.size(), 1u);
  EXPECT_EQ(source.textCalls[0].first, "Sans-Regular");
  EXPECT_EQ(source.textCalls[0].second, "héllo 😀");

  // With no face from the source, the answer is a null pointer and not an empty descriptor.
  source.textFace.reset();
  EXPECT_EQ(catalog.substituteFont("Sans-Regular", "x"), nullptr);
}

}  // namespace
}  // namespace typecatalog
