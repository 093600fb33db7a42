// A module for the benchmark alone: the conversion of a listing into script
// objects, without the listing itself. keepListing() lists the installed
// faces once and keeps them (it returns their number); convertKept() converts
// the kept listing the way getAvailableFontsSync converts its own, and
// returns the array.
#include <napi.h>

#include <memory>

#include "font_catalog.h"
#include "fontconfig/fontconfig_font_source.h"
#include "js_conversions.h"

namespace {

typecatalog::FontCatalog& catalog() {
  static typecatalog::FontconfigFontSource source;
  static typecatalog::FontCatalog instance(source);
  return instance;
}

struct Probe {
  explicit Probe(Napi::Env env) : converter(env) {}
  typecatalog::ResultConverter converter;
  typecatalog::ResultSetPtr kept;
};

Probe& probeOf(const Napi::CallbackInfo& info) { return *static_cast<Probe*>(info.Data()); }

Napi::Value keepListing(const Napi::CallbackInfo& info) {
  Probe& probe = probeOf(info);
  probe.kept = catalog().getAvailableFonts();
  return Napi::Number::New(info.Env(), static_cast<double>(probe.kept->size()));
}

Napi::Value convertKept(const Napi::CallbackInfo& info) {
  Probe& probe = probeOf(info);
  if (!probe.kept) throw Napi::Error::New(info.Env(), "call keepListing() first");
  return probe.converter.toArray(*probe.kept);
}

Napi::Object Init(Napi::Env env, Napi::Object exports) {
  auto probe = std::make_unique<Probe>(env);
  exports.Set("keepListing", Napi::Function::New(env, keepListing, "keepListing", probe.get()));
  exports.Set("convertKept", Napi::Function::New(env, convertKept, "convertKept", probe.get()));
  // Freed with its environment (its references belong to it).
  NAPI_THROW_IF_FAILED(env, napi_add_env_cleanup_hook(env, [](void* data) {
    delete static_cast<Probe*>(data);
  }, probe.get()), exports);
  probe.release();
  return exports;
}

}  // namespace

NODE_API_MODULE(typecatalog_bench_conversion, Init)
