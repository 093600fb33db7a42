/*
 * Lists, matches and picks fontconfig faces and reports them on the platform's trait scale. The
 * three FontSource operations work on the configuration that config() loads on first use and the
 * object then owns. Listing and matching walk the raw font sets with forEachFace, while
 * faceForText walks a list sorted by fontconfig; all of them turn a pattern into a FontFace
 * through faceFromPattern. FaceProperties derives the classes and symbolic bits in one place, so
 * the bits a face reports are the ones matchesRequest tests.
 */
#include "fontconfig_font_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace typecatalog {

namespace {

// Weight classes 100 ... 900 as the platform-standard weight trait values
// (ultra-light, thin, light, regular, medium, semibold, bold, heavy, black).
constexpr std::array<float, 9> kWeightTraits = {-0.8f, -0.6f, -0.4f, 0.0f, 0.23f,
                                                0.3f,  0.4f,  0.56f, 0.62f};
// fontconfig's widths of the classes 1 ... 9.
constexpr std::array<double, 9> kFontconfigWidths = {50, 62.5, 75, 87.5, 100,
                                                     112.5, 125, 150, 200};

// 1 ... 9 for a fontconfig weight, snapped to the nearest OpenType class.
int weightClassIndex(double fcWeight) {
  const double openType = FcWeightToOpenTypeDouble(fcWeight);
  // Halves round away from zero, so 350 gives 4; the clamp keeps results such as 0 or 10 inside
  // the nine-entry trait table.
  const long hundreds = std::lround(openType / 100.0);
  return static_cast<int>(std::clamp(hundreds, 1L, 9L));
}

// 1 ... 9 for a fontconfig width: the class with the nearest width.
int widthClass(double fcWidth) {
  int best = 0;
  for (int i = 1; i < 9; ++i) {
    // The strict comparison leaves a tie with the narrower class: 93.75 lies midway between 87.5
    // and 100 and gives class 4.
    if (std::fabs(fcWidth - kFontconfigWidths[i]) < std::fabs(fcWidth - kFontconfigWidths[best])) {
      best = i;
    }
  }
  return best + 1;
}

// Spreads the classes in quarter steps around normal: 1 gives -1, 4 gives -0.25, 5 gives 0 and 9
// gives 1.
float widthTraitOfClass(int widthClass) {
  return widthClass >= 5 ? static_cast<float>(widthClass - 5) / 4.0f
                         : static_cast<float>(widthClass - 1) / 4.0f - 1.0f;
}

// Takes the value at index 0 only. The string behind value belongs to the pattern, so the result
// is a copy that can outlive it.
OptionalText firstText(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) {
    return std::nullopt;
  }
  return std::string(reinterpret_cast<const char*>(value));
}

std::string withoutBlanks(const char* text) {
  std::string result;
  for (; *text != '\0'; ++text) {
    if (*text != ' ') result.push_back(*text);
  }
  return result;
}

// Whether one of the pattern's values of object equals wanted, compared the
// way fontconfig compares names: ignoring case and blanks. wantedBare is the
// wanted name without its blanks.
bool hasName(FcPattern* pattern, const char* object, const std::string& wantedBare) {
  const auto* wanted8 = reinterpret_cast<const FcChar8*>(wantedBare.c_str());
  FcChar8* value = nullptr;
  // A name can have several values, for instance one per language; the loop ends at the first
  // index that yields no string.
  for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i) {
    const std::string bare = withoutBlanks(reinterpret_cast<const char*>(value));
    if (FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(bare.c_str()), wanted8) == 0) {
      return true;
    }
  }
  return false;
}

// The properties of a raw face that traits are made of. Weights and widths
// given as ranges (variable faces) count as not given.
struct FaceProperties {
  bool hasWeight = false;
  double weight = 0;
  bool hasWidth = false;
  double width = 0;
  bool italic = false;
  bool monospace = false;

  int weightIndex = 4;  // weight class / 100
  int widthClass = 5;

  explicit FaceProperties(FcPattern* pattern) {
    // A range value is a type mismatch for FcPatternGetDouble, so the flag stays false and the
    // index keeps its regular default.
    hasWeight = FcPatternGetDouble(pattern, FC_WEIGHT, 0, &weight) == FcResultMatch;
    hasWidth = FcPatternGetDouble(pattern, FC_WIDTH, 0, &width) == FcResultMatch;
    if (hasWeight) weightIndex = weightClassIndex(weight);
    // The qualification is needed because the member widthClass hides the function of the same
    // name here.
    if (hasWidth) widthClass = typecatalog::widthClass(width);
    int slant = FC_SLANT_ROMAN;
    // Any slant other than roman counts, so oblique faces are reported as italic too.
    italic = FcPatternGetInteger(pattern, FC_SLANT, 0, &slant) == FcResultMatch &&
             slant != FC_SLANT_ROMAN;
    int spacing = FC_PROPORTIONAL;
    monospace = FcPatternGetInteger(pattern, FC_SPACING, 0, &spacing) == FcResultMatch &&
                spacing == FC_MONO;
  }

  // Every symbolic bit the face has.
  std::uint32_t symbolicBits() const {
    std::uint32_t bits = 0;
    if (italic) bits |= symbolic::kItalic;
    // Bold starts at class 600, so semibold faces carry the bit as well.
    if (weightIndex >= 6) bits |= symbolic::kBold;
    if (widthClass > 5) bits |= symbolic::kExpanded;
    if (widthClass < 5) bits |= symbolic::kCondensed;
    if (monospace) bits |= symbolic::kMonospace;
    return bits;
  }
};

FontFace faceFromPattern(FcPattern* pattern) {
  const FaceProperties properties(pattern);
  FontFace face;
  face.path = firstText(pattern, FC_FILE);
  face.postscriptName = firstText(pattern, FC_POSTSCRIPT_NAME);
  face.family = firstText(pattern, FC_FAMILY);
  face.style = firstText(pattern, FC_STYLE);
  // The index is 1 ... 9, hence the - 1. Without a given weight or width the trait keeps its 0,
  // which means regular or normal.
  if (properties.hasWeight) face.traits.weight = kWeightTraits[properties.weightIndex - 1];
  if (properties.hasWidth) face.traits.width = widthTraitOfClass(properties.widthClass);
  face.traits.symbolic = properties.symbolicBits();
  return face;
}

// The request with its names stripped of blanks, prepared once per request
// rather than once for every face compared.
FontRequest withBareNames(FontRequest request) {
  for (OptionalText* name : {&request.postscriptName, &request.family, &request.style}) {
    // Absent names stay absent and so impose no condition. The parameter is a copy, so the
    // caller's request keeps its blanks.
    if (*name) **name = withoutBlanks((*name)->c_str());
  }
  return request;
}

// request's names come without blanks (withBareNames).
bool matchesRequest(FcPattern* pattern, const FontRequest& request, MatchScope scope) {
  if (scope == MatchScope::kAllAttributes) {
    if (request.postscriptName && !hasName(pattern, FC_POSTSCRIPT_NAME, *request.postscriptName)) {
      return false;
    }
    if (request.family && !hasName(pattern, FC_FAMILY, *request.family)) return false;
    if (request.style && !hasName(pattern, FC_STYLE, *request.style)) return false;
  }
  // Passes when no requested bit is missing from the face; extra face bits do no harm. Asking for
  // bold and italic (0x3) of a face with only italic (0x1) leaves 0x2, so it is rejected, while a
  // request of 0 accepts any face.
  return (request.symbolic & ~FaceProperties(pattern).symbolicBits()) == 0;
}

// Calls visit for every face of the configuration's raw font sets, in order.
template <typename Visit>
void forEachFace(FcConfig* config, Visit visit) {
  for (FcSetName setName : {FcSetSystem, FcSetApplication}) {
    // The set and its patterns remain the configuration's property, so visitors must not destroy
    // them.
    FcFontSet* set = FcConfigGetFonts(config, setName);
    if (set == nullptr) continue;
    for (int i = 0; i < set->nfont; ++i) visit(set->fonts[i]);
  }
}

// The text's code points; a malformed UTF-8 sequence reads as U+FFFD.
std::vector<FcChar32> codePoints(const std::string& text) {
  std::vector<FcChar32> result;
  const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
  int remaining = static_cast<int>(text.size());
  while (remaining > 0) {
    FcChar32 codePoint = 0;
    const int used = FcUtf8ToUcs4(bytes, &codePoint, remaining);
    // Skipping a single byte guarantees progress and lets decoding resume at the next valid
    // sequence: the bytes 41 FF 42 give U+0041, U+FFFD, U+0042.
    if (used <= 0) {
      result.push_back(0xFFFD);
      ++bytes;
      --remaining;
      continue;
    }
    result.push_back(codePoint);
    bytes += used;
    remaining -= used;
  }
  return result;
}

// Whether the face has every character in [first, last). An empty range is covered by any pattern
// that has a charset; a pattern without one covers nothing.
bool covers(FcPattern* pattern, const FcChar32* first, const FcChar32* last) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &charset) != FcResultMatch) return false;
  for (const FcChar32* it = first; it != last; ++it) {
    if (!FcCharSetHasChar(charset, *it)) return false;
  }
  return true;
}

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

}  // namespace

// For example, fontconfig's bold weight 200 is OpenType 700, class index 7, and gives the trait
// 0.4.
float weightTraitFromFontconfig(double fcWeight) {
  return kWeightTraits[static_cast<std::size_t>(weightClassIndex(fcWeight) - 1)];
}

float widthTraitFromFontconfig(double fcWidth) {
  return widthTraitOfClass(widthClass(fcWidth));
}

FontconfigFontSource::FontconfigFontSource(std::string configFile)
    : configFile_(std::move(configFile)) {}

FontconfigFontSource::~FontconfigFontSource() {
  if (config_ != nullptr) FcConfigDestroy(config_);
}

// Returns the cached configuration or loads it. config_ is set only to a successfully loaded
// configuration, so after a throw the next call tries again.
FcConfig* FontconfigFontSource::config() {
  if (config_ != nullptr) return config_;
  if (configFile_.empty()) {
    config_ = FcInitLoadConfigAndFonts();
    if (config_ == nullptr) throw std::runtime_error("fontconfig: cannot load the configuration");
    return config_;
  }
  // Starts from an empty configuration, so only the named file and whatever it includes
  // contribute. The local pointer has to be destroyed by hand on failure, because the destructor
  // sees only config_.
  FcConfig* config = FcConfigCreate();
  if (config == nullptr) throw std::runtime_error("fontconfig: cannot create a configuration");
  if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(configFile_.c_str()),
                            FcTrue) ||
      !FcConfigBuildFonts(config)) {
    FcConfigDestroy(config);
    throw std::runtime_error("fontconfig: cannot load " + configFile_);
  }
  config_ = config;
  return config_;
}

FaceList FontconfigFontSource::availableFaces() {
  FcConfig* const fc = config();
  std::size_t count = 0;
  // A first pass only counts, so that the vector is allocated once before the faces are converted.
  forEachFace(fc, [&](FcPattern*) { ++count; });
  FaceList faces;
  faces.reserve(count);
  forEachFace(fc, [&](FcPattern* pattern) { faces.push_back(faceFromPattern(pattern)); });
  return faces;
}

FaceList FontconfigFontSource::matchingFaces(const FontRequest& request, MatchScope scope) {
  const FontRequest bare = withBareNames(request);
  FaceList faces;
  forEachFace(config(), [&](FcPattern* pattern) {
    if (matchesRequest(pattern, bare, scope)) faces.push_back(faceFromPattern(pattern));
  });
  return faces;
}

std::optional<FontFace> FontconfigFontSource::faceForText(const std::string& postscriptName,
                                                          const std::string& text) {
  FcConfig* const fc = config();
  const std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  if (!pattern) throw std::bad_alloc();
  FcPatternAddString(pattern.get(), FC_POSTSCRIPT_NAME,
                     reinterpret_cast<const FcChar8*>(postscriptName.c_str()));
  // FcFontSort expects a pattern that has gone through the configuration's rules and then the
  // defaults, in this order.
  FcConfigSubstitute(fc, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // FcFalse turns trimming off, so faces that add no new coverage stay in the list and can still
  // be chosen for the whole text.
  const std::unique_ptr<FcFontSet, FontSetDeleter> sorted(
      FcFontSort(fc, pattern.get(), FcFalse, nullptr, &result));
  if (!sorted || sorted->nfont == 0) return std::nullopt;

  const std::vector<FcChar32> characters = codePoints(text);
  const FcChar32* begin = characters.data();
  const FcChar32* end = begin + characters.size();
  FcPattern* chosen = nullptr;
  // The list runs from closest to least close, so the first face that covers the whole text is the
  // best one. For an empty text this is the first face with a charset.
  for (int i = 0; i < sorted->nfont && chosen == nullptr; ++i) {
    if (covers(sorted->fonts[i], begin, end)) chosen = sorted->fonts[i];
  }
  // When no single face has all the characters, settle for the closest one that has at least the
  // first character.
  if (chosen == nullptr && !characters.empty()) {
    for (int i = 0; i < sorted->nfont && chosen == nullptr; ++i) {
      if (covers(sorted->fonts[i], begin, begin + 1)) chosen = sorted->fonts[i];
    }
  }
  // As a last resort take the closest face whatever it covers; the check for an empty list above
  // makes index 0 valid.
  if (chosen == nullptr) chosen = sorted->fonts[0];
  // chosen points into sorted, which is freed on return; the FontFace holds its own copies of the
  // texts.
  return faceFromPattern(chosen);
}

// Uses the default configuration. Nothing is loaded yet, so configuration errors surface at the
// first query, not here.
std::unique_ptr<FontSource> makePlatformFontSource() {
  return std::make_unique<FontconfigFontSource>();
}

}  // namespace typecatalog
