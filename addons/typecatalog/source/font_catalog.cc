/*
 * Answers font queries by asking a FontSource for faces, dropping those that lack a required text,
 * and scoring the rest against the request. A request descriptor is first reduced to names and a
 * few trait bits for the source, which is a coarse filter; metricForMatch then does the fine
 * comparison. findFonts returns the close matches in score order, while findFont returns the
 * single best and retries on traits alone. Faces become descriptors last, moved out of lists that
 * are no longer needed or copied from a const face.
 */
#include "font_catalog.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "trait_scales.h"

namespace typecatalog {

namespace {

constexpr std::int64_t kScoreCeiling = std::numeric_limits<MatchScore>::max();

// difference² without overflow, capped at kScoreCeiling. Request weights and
// widths come from script code and may be anything a uint32_t holds.
std::int64_t cappedSquare(std::int64_t difference) {
  // A request of 4294967295 gives a square near 1.8e19, beyond int64_t, and signed overflow is
  // undefined. The magnitude is therefore tested before multiplying.
  const std::int64_t magnitude = std::llabs(difference);
  // 46341² is the first square above the ceiling.
  if (magnitude >= 46341) return kScoreCeiling;
  return std::min(magnitude * magnitude, kScoreCeiling);
}

// Drops the faces that cannot be described, keeping the order of the rest.
FaceList describableOnly(FaceList faces) {
  std::erase_if(faces, [](const FontFace& face) { return !FontCatalog::isDescribable(face); });
  return faces;
}

bool hasNul(const OptionalText& text) {
  return text && text->find('\0') != std::string::npos;
}

}  // namespace

// Only a reference is kept, so the source must outlive the catalog.
FontCatalog::FontCatalog(FontSource& source) : source_(source) {}

FontDescriptorPtr FontCatalog::createFontDescriptor(const FontFace& face) {
  return createFontDescriptor(FontFace(face));
}

// Moves the four texts out, so the caller must not read them afterwards. The traits are not moved
// and can still be read here.
FontDescriptorPtr FontCatalog::createFontDescriptor(FontFace&& face) {
  return std::make_unique<FontDescriptor>(
      std::move(face.path), std::move(face.postscriptName), std::move(face.family),
      std::move(face.style), weightClassFromTrait(face.traits.weight),
      widthClassFromTrait(face.traits.width), (face.traits.symbolic & symbolic::kItalic) != 0,
      /*oblique=*/false, (face.traits.symbolic & symbolic::kMonospace) != 0);
}

FontRequest FontCatalog::getFontDescriptor(const FontDescriptor& descriptor) {
  FontRequest request;
  request.postscriptName = descriptor.postscriptName;
  request.family = descriptor.family;
  request.style = descriptor.style;
  std::uint32_t bits = 0;
  if (descriptor.italic) bits |= symbolic::kItalic;
  // Only exactly 700 asks for bold: 600 or 800 sets no bit and is told apart later by the score.
  if (descriptor.weight == 700) bits |= symbolic::kBold;
  if (descriptor.monospace) bits |= symbolic::kMonospace;
  if (descriptor.width == 3) bits |= symbolic::kCondensed;
  if (descriptor.width == 7) bits |= symbolic::kExpanded;
  request.symbolic = bits;
  return request;
}

// Adds squared distances. A 400 upright face against a 700 italic request of the same width scores
// 300² + 900² = 900000. Weight or width 0 in the request means no preference and adds nothing, but
// italic is compared in every case, so a plain request also penalises italic faces.
MatchScore FontCatalog::metricForMatch(const FontFace& face, const FontDescriptor& descriptor) {
  std::int64_t score = 0;
  if (descriptor.weight != 0) {
    const std::int64_t faceWeight = weightClassFromTrait(face.traits.weight);
    score += cappedSquare(faceWeight - static_cast<std::int64_t>(descriptor.weight));
  }
  if (descriptor.width != 0) {
    const std::int64_t faceWidth = widthClassFromTrait(face.traits.width);
    const std::int64_t steps = faceWidth - static_cast<std::int64_t>(descriptor.width);
    // A step count this large is past the ceiling anyway; keep ×100 in range.
    score += std::llabs(steps) >= 464 ? kScoreCeiling : cappedSquare(steps * 100);
  }
  const bool faceItalic = (face.traits.symbolic & symbolic::kItalic) != 0;
  if (faceItalic != descriptor.italic) score += 900 * 900;
  // Two capped parts plus 810000 still fit in int64_t, but not in MatchScore, so the sum is capped
  // before narrowing.
  return static_cast<MatchScore>(std::min(score, kScoreCeiling));
}

const FontFace* FontCatalog::findBest(const FontDescriptor& descriptor, const FaceList& faces) {
  const FontFace* best = nullptr;
  MatchScore bestScore = std::numeric_limits<MatchScore>::max();
  for (const FontFace& face : faces) {
    const MatchScore score = metricForMatch(face, descriptor);
    // The first face is always kept, so a list whose scores all hit the
    // ceiling still has a best face; later faces must do strictly better.
    if (best == nullptr || score < bestScore) {
      best = &face;
      bestScore = score;
      // No part of a score is negative, so nothing later can beat 0.
      if (score == 0) break;
    }
  }
  return best;
}

bool FontCatalog::isDescribable(const FontFace& face) {
  return face.path && face.postscriptName && face.family && face.style;
}

bool FontCatalog::hasMatchableNames(const FontDescriptor& descriptor) {
  return !hasNul(descriptor.postscriptName) && !hasNul(descriptor.family) &&
         !hasNul(descriptor.style);
}

ResultSetPtr FontCatalog::getAvailableFonts() {
  FaceList faces = describableOnly(source_.availableFaces());
  auto results = std::make_unique<ResultSet>();
  results->reserve(faces.size());
  for (FontFace& face : faces) results->append(createFontDescriptor(std::move(face)));
  return results;
}

ResultSetPtr FontCatalog::findFonts(const FontDescriptor& descriptor) {
  if (!hasMatchableNames(descriptor)) return std::make_unique<ResultSet>();
  FaceList matches = describableOnly(
      source_.matchingFaces(getFontDescriptor(descriptor), MatchScope::kAllAttributes));

  struct Scored {
    MatchScore score;
    FontFace* face;
  };
  // Sorts small entries that point into matches, which must not grow or shrink until the results
  // are built. The stable sort keeps the source's order among equal scores.
  std::vector<Scored> scored;
  scored.reserve(matches.size());
  for (FontFace& face : matches) scored.push_back({metricForMatch(face, descriptor), &face});
  std::stable_sort(scored.begin(), scored.end(),
                   [](const Scored& a, const Scored& b) { return a.score < b.score; });

  auto results = std::make_unique<ResultSet>();
  for (const Scored& entry : scored) {
    // A weight difference of 99 scores 9801 and stays; one width step scores 10000 and is dropped.
    if (entry.score > kCloseMatchLimit) break;  // sorted: the rest score higher
    results->append(createFontDescriptor(std::move(*entry.face)));
  }
  return results;
}

FontDescriptorPtr FontCatalog::findFont(const FontDescriptor& descriptor) {
  const FontRequest request = getFontDescriptor(descriptor);
  // A request whose names match nothing still has its traits to go by.
  FaceList matches;
  // With a NUL in a name this query is skipped and matches stays empty, which leads to the
  // traits-only query below. findFonts returns an empty set for the same request.
  if (hasMatchableNames(descriptor)) {
    matches = describableOnly(source_.matchingFaces(request, MatchScope::kAllAttributes));
  }
  if (matches.empty()) {
    matches = describableOnly(source_.matchingFaces(request, MatchScope::kTraitsOnly));
  }
  const FontFace* best = findBest(descriptor, matches);
  // best points into matches, so the descriptor is built from a copy before the list goes away.
  return best != nullptr ? createFontDescriptor(*best) : nullptr;
}

FontDescriptorPtr FontCatalog::substituteFont(const std::string& postscriptName,
                                              const std::string& text) {
  const std::optional<FontFace> face = source_.faceForText(postscriptName, text);
  return face ? createFontDescriptor(*face) : nullptr;
}

}  // namespace typecatalog
