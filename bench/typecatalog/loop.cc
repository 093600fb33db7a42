// The C++ side of the typecatalog benchmark. "BareListing" walks the raw
// fontconfig font sets and copies out what a listing reports, with nothing
// else around it: the floor the addon's getAvailableFontsSync is measured
// against. The Catalog* cases run the catalog over fontconfig, without the
// conversion to script values.
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include "font_catalog.h"
#include "fontconfig/fontconfig_font_source.h"

namespace {

// Owns copies of its strings, so a face stays valid without the pattern it came from. The numbers
// start at 0 and keep that when a pattern lacks the property.
struct BareFace {
  std::string path, postscriptName, family, style;
  double weight = 0, width = 0;
  int slant = 0, spacing = 0;
};

// Copies the first value of a property, or gives an empty string when there is none. Fontconfig
// only lends the pointer, which belongs to the pattern and must not be freed here.
std::string text(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  return FcPatternGetString(pattern, object, 0, &value) == FcResultMatch
             ? std::string(reinterpret_cast<const char*>(value))
             : std::string();
}

// Loaded on the first call and kept for the life of the process. BareListing calls this before its
// loop, so loading the fonts is not timed.
FcConfig* sharedConfig() {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  return config;
}

void BareListing(benchmark::State& state) {
  FcConfig* config = sharedConfig();
  std::size_t faces = 0;
  for (auto _ : state) {
    std::vector<BareFace> list;
    for (FcSetName name : {FcSetSystem, FcSetApplication}) {
      FcFontSet* set = FcConfigGetFonts(config, name);
      // Fontconfig returns null for a set the configuration does not have.
      if (set == nullptr) continue;
      for (int i = 0; i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        BareFace face{text(p, FC_FILE), text(p, FC_POSTSCRIPT_NAME), text(p, FC_FAMILY),
                      text(p, FC_STYLE)};
        // The results are ignored on purpose of the defaults: a failed read leaves the field at 0.
        FcPatternGetDouble(p, FC_WEIGHT, 0, &face.weight);
        FcPatternGetDouble(p, FC_WIDTH, 0, &face.width);
        FcPatternGetInteger(p, FC_SLANT, 0, &face.slant);
        FcPatternGetInteger(p, FC_SPACING, 0, &face.spacing);
        list.push_back(std::move(face));
      }
    }
    // Taken inside the loop because the list is rebuilt and freed in each iteration; the counter
    // reports the last one.
    faces = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(BareListing)->Unit(benchmark::kMillisecond);

// Shared by the Catalog* cases and built on first use. The source is declared first, so it exists
// before the catalog and is destroyed after it.
typecatalog::FontCatalog& catalog() {
  static typecatalog::FontconfigFontSource source;
  static typecatalog::FontCatalog instance(source);
  return instance;
}

void CatalogListing(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(catalog().getAvailableFonts());
}
BENCHMARK(CatalogListing)->Unit(benchmark::kMillisecond);

// A null family leaves that field unset, as in the request that asks for italic alone.
typecatalog::FontDescriptor request(const char* family, typecatalog::FontWeight weight,
                                    bool italic) {
  return typecatalog::FontDescriptor(
      std::nullopt, std::nullopt, family ? typecatalog::OptionalText(family) : std::nullopt,
      std::nullopt, weight, 0, italic, false, false);
}

void CatalogFindFonts(benchmark::State& state) {
  const typecatalog::FontDescriptor requests[] = {
      request("DejaVu Sans", 0, false), request("Noto Sans", 700, false),
      request(nullptr, 0, true), request("Liberation Serif", 400, true)};
  for (auto _ : state) {
    // One iteration makes all four requests, so the reported time covers four lookups.
    for (const auto& r : requests) benchmark::DoNotOptimize(catalog().findFonts(r));
  }
}
BENCHMARK(CatalogFindFonts)->Unit(benchmark::kMillisecond);

void CatalogFindFont(benchmark::State& state) {
  // Built outside the loop, so only the lookup is timed.
  const typecatalog::FontDescriptor r = request("Liberation Sans", 700, false);
  for (auto _ : state) benchmark::DoNotOptimize(catalog().findFont(r));
}
BENCHMARK(CatalogFindFont)->Unit(benchmark::kMillisecond);

void CatalogSubstituteFont(benchmark::State& state, const char* text) {
  for (auto _ : state) benchmark::DoNotOptimize(catalog().substituteFont("DejaVuSans", text));
}
// The captures differ only in their text, so their times can be compared by script.
BENCHMARK_CAPTURE(CatalogSubstituteFont, latin, "Hello, world")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CatalogSubstituteFont, cjk, "\u4f60\u597d\uff0c\u4e16\u754c")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CatalogSubstituteFont, emoji, "\U0001F600\U0001F389")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
