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

// The first argument (undefined when absent) as a request descriptor; the
// object conversion throws the runtime's TypeError for undefined and null.
FontDescriptorPtr requestArgument(const Napi::CallbackInfo& info) {
  return readFontDescriptor(info[0].ToObject());
}

// Arguments are read, and results converted, outside the catalog's lock:
// both may run script code (getters, toString, setters on prototypes).
Napi::Value getAvailableFontsSync(const Napi::CallbackInfo& info) {
  ResultSetPtr fonts = CatalogAccess()->getAvailableFonts();
  return collectResults(info.Env(), std::move(fonts));
}

Napi::Value findFontsSync(const Napi::CallbackInfo& info) {
  const FontDescriptorPtr request = requestArgument(info);
  ResultSetPtr fonts = CatalogAccess()->findFonts(*request);
  return collectResults(info.Env(), std::move(fonts));
}

Napi::Value findFontSync(const Napi::CallbackInfo& info) {
  const FontDescriptorPtr request = requestArgument(info);
  FontDescriptorPtr font = CatalogAccess()->findFont(*request);
  return wrapResult(info.Env(), std::move(font));
}

Napi::Value substituteFontSync(const Napi::CallbackInfo& info) {
  const std::string postscriptName = info[0].ToString().Utf8Value();
  const std::string text = info[1].ToString().Utf8Value();
  FontDescriptorPtr font = CatalogAccess()->substituteFont(postscriptName, text);
  return wrapResult(info.Env(), std::move(font));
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
  for (const Export& entry : kExports) {
    napi_value function = nullptr;
    const napi_status status =
        napi_create_function(env, nullptr, 0, entry.function, nullptr, &function);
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
