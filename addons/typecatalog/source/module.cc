// typecatalog: lists installed fonts, finds the closest matches for a partial
// font description and names the font the platform draws a text with.
#include <napi.h>

#include <string>
#include <utility>

#include "async_listing.h"
#include "js_conversions.h"
#include "process_catalog.h"
#include "script_boundary.h"

namespace typecatalog {

namespace {

// What the addon keeps for one script environment (the main thread, a
// Worker): the converter of answers and the queue of asynchronous listings.
// Made when the addon loads into the environment; the listing queue's
// thread-safe function then owns it, and it is freed when the environment
// ends, after the last delivery.
class AddonEnvironment {
 public:
  // Sets up the addon's state for env and hands it to the environment.
  static AddonEnvironment* attach(Napi::Env env) { return new AddonEnvironment(env); }

  const ResultConverter& converter() const { return converter_; }
  ListingQueue& listings() { return listings_; }

 private:
  // Once the listing queue is made (the last step), nothing throws.
  explicit AddonEnvironment(Napi::Env env) : converter_(env), listings_(env, converter_, ended, this) {}

  static void ended(napi_env /*env*/, void* data, void* /*hint*/) {
    delete static_cast<AddonEnvironment*>(data);
  }

  ResultConverter converter_;
  ListingQueue listings_;
};

AddonEnvironment& environmentOf(const Napi::CallbackInfo& info) {
  return *static_cast<AddonEnvironment*>(info.Data());
}

// The first argument (undefined when absent) as a request descriptor; the
// object conversion throws the runtime's TypeError for undefined and null.
FontDescriptorPtr requestArgument(const Napi::CallbackInfo& info) {
  return readFontDescriptor(info[0].ToObject());
}

// getAvailableFonts(callback): undefined at once; the callback later receives
// the array of all installed faces.
Napi::Value getAvailableFontsAsync(const Napi::CallbackInfo& info) {
  environmentOf(info).listings().add(info[0]);
  return info.Env().Undefined();
}

// Arguments are read, and results converted, outside the catalog's lock:
// reading arguments may run script code (getters, toString), which could call
// into the catalog again.
Napi::Value getAvailableFontsSync(const Napi::CallbackInfo& info) {
  ResultSetPtr fonts = CatalogAccess()->getAvailableFonts();
  return collectResults(environmentOf(info).converter(), std::move(fonts));
}

Napi::Value findFontsSync(const Napi::CallbackInfo& info) {
  const FontDescriptorPtr request = requestArgument(info);
  ResultSetPtr fonts = CatalogAccess()->findFonts(*request);
  return collectResults(environmentOf(info).converter(), std::move(fonts));
}

Napi::Value findFontSync(const Napi::CallbackInfo& info) {
  const FontDescriptorPtr request = requestArgument(info);
  FontDescriptorPtr font = CatalogAccess()->findFont(*request);
  return wrapResult(environmentOf(info).converter(), std::move(font));
}

Napi::Value substituteFontSync(const Napi::CallbackInfo& info) {
  const std::string postscriptName = info[0].ToString().Utf8Value();
  const std::string text = info[1].ToString().Utf8Value();
  FontDescriptorPtr font = CatalogAccess()->substituteFont(postscriptName, text);
  return wrapResult(environmentOf(info).converter(), std::move(font));
}

}  // namespace

Napi::Object Init(Napi::Env env, Napi::Object exports) {
  struct Export {
    const char* name;
    napi_callback function;
  };
  // findFonts, findFont and substituteFont answer synchronously, exactly like
  // their Sync twins; only getAvailableFonts defers its work. Each function
  // runs inside the script boundary: a native failure other than a script
  // error (a font service that cannot load its configuration, memory
  // exhaustion) reaches the caller as a script Error.
  static constexpr Export kExports[] = {
      {"getAvailableFonts", ScriptExport<getAvailableFontsAsync>},
      {"getAvailableFontsSync", ScriptExport<getAvailableFontsSync>},
      {"findFonts", ScriptExport<findFontsSync>},
      {"findFontsSync", ScriptExport<findFontsSync>},
      {"findFont", ScriptExport<findFontSync>},
      {"findFontSync", ScriptExport<findFontSync>},
      {"substituteFont", ScriptExport<substituteFontSync>},
      {"substituteFontSync", ScriptExport<substituteFontSync>},
  };
  AddonEnvironment* const environment = AddonEnvironment::attach(env);
  for (const Export& entry : kExports) {
    napi_value function = nullptr;
    const napi_status status =
        napi_create_function(env, nullptr, 0, entry.function, environment, &function);
    NAPI_THROW_IF_FAILED(env, status, exports);
    exports.Set(entry.name, function);
  }
  return exports;
}

}  // namespace typecatalog

namespace {

Napi::Object main_node(Napi::Env env, Napi::Object exports) {
  return typecatalog::Init(env, exports);
}

// Registration runs inside the boundary too: in an environment that is
// ending (a Worker terminated during its require()), it fails quietly.
napi_value Register(napi_env env, napi_value exports) {
  return typecatalog::AtScriptBoundary(
      env, [&]() -> napi_value { return main_node(Napi::Env(env), Napi::Object(env, exports)); });
}

}  // namespace

NAPI_MODULE(typecatalog, Register)
