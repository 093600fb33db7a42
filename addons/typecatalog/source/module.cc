// typecatalog: lists installed fonts, finds the closest matches for a partial
// font description and names the font the platform draws a text with.
#include <napi.h>

#include <exception>
#include <string>

#include "async_listing.h"
#include "js_conversions.h"
#include "process_catalog.h"

namespace typecatalog {

namespace {

// The first argument (undefined when absent) as a request descriptor; the
// object conversion throws the runtime's TypeError for undefined and null.
FontDescriptorPtr requestArgument(const Napi::CallbackInfo& info) {
  return readFontDescriptor(info[0].ToObject());
}

Napi::Value getAvailableFontsSync(const Napi::CallbackInfo& info) {
  return collectResults(info.Env(), processCatalog().getAvailableFonts());
}

Napi::Value findFontsSync(const Napi::CallbackInfo& info) {
  const FontDescriptorPtr request = requestArgument(info);
  return collectResults(info.Env(), processCatalog().findFonts(*request));
}

Napi::Value findFontSync(const Napi::CallbackInfo& info) {
  const FontDescriptorPtr request = requestArgument(info);
  return wrapResult(info.Env(), processCatalog().findFont(*request));
}

Napi::Value substituteFontSync(const Napi::CallbackInfo& info) {
  const std::string postscriptName = info[0].ToString().Utf8Value();
  const std::string text = info[1].ToString().Utf8Value();
  return wrapResult(info.Env(), processCatalog().substituteFont(postscriptName, text));
}

// Native failures other than script errors (a font service that cannot load
// its configuration, memory exhaustion) reach the caller as script errors.
template <Napi::Value (*Body)(const Napi::CallbackInfo&)>
Napi::Value guarded(const Napi::CallbackInfo& info) {
  try {
    return Body(info);
  } catch (const Napi::Error&) {
    throw;
  } catch (const std::exception& failure) {
    throw nativeError(info.Env(), failure.what());
  }
}

}  // namespace

Napi::Object Init(Napi::Env env, Napi::Object exports) {
  struct Export {
    const char* name;
    Napi::Function::Callback function;
  };
  // findFonts, findFont and substituteFont answer synchronously, exactly like
  // their Sync twins; only getAvailableFonts defers its work.
  static constexpr Export kExports[] = {
      {"getAvailableFonts", guarded<getAvailableFontsAsync>},
      {"getAvailableFontsSync", guarded<getAvailableFontsSync>},
      {"findFonts", guarded<findFontsSync>},
      {"findFontsSync", guarded<findFontsSync>},
      {"findFont", guarded<findFontSync>},
      {"findFontSync", guarded<findFontSync>},
      {"substituteFont", guarded<substituteFontSync>},
      {"substituteFontSync", guarded<substituteFontSync>},
  };
  for (const Export& entry : kExports) {
    exports.Set(entry.name, Napi::Function::New(env, entry.function));
  }
  return exports;
}

}  // namespace typecatalog

namespace {

Napi::Object main_node(Napi::Env env, Napi::Object exports) {
  return typecatalog::Init(env, exports);
}

}  // namespace

NODE_API_MODULE(typecatalog, main_node)
