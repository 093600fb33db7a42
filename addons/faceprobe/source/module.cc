// faceprobe: the script side of the font file info core. One function,
// getFontInfo(path), answering the family and subfamily names and the bold
// and italic flags of a font file.
#include <napi.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "font_info.h"
#include "path_text.h"
#include "script_boundary.h"

namespace {

struct FontInfoDestroyer {
  void operator()(font_info* info) const { font_info_destroy(info); }
};
using FontInfoHandle = std::unique_ptr<font_info, FontInfoDestroyer>;

Napi::String StringFromFontString(Napi::Env env, const font_info_string& name) {
  if (name.len == 0 || name.data == nullptr) return Napi::String::New(env, "");
  return Napi::String::New(env, name.data, name.len);
}

// Reads the font at path: null when the path is not valid Unicode, has a NUL
// inside (opening its leading part would report on another file), or names
// nothing FreeType can read.
FontInfoHandle ReadFontInfo(const std::u16string& path) {
  const std::optional<std::string> utf8 = faceprobe::Utf8Path(path);
  if (!utf8 || utf8->find('\0') != std::string::npos) return nullptr;
  return FontInfoHandle(font_info_create(utf8->c_str()));
}

Napi::Value GetFontInfo(const Napi::CallbackInfo& args) {
  Napi::Env env = args.Env();
  if (args.Length() < 1 || !args[0].IsString()) {
    throw Napi::Error::New(env, "getFontInfo: Argument 1 - expected string");
  }
  const std::u16string path = args[0].As<Napi::String>().Utf16Value();

  FontInfoHandle info = ReadFontInfo(path);
  if (!info) {
    std::fprintf(stderr, "faceprobe: Failed to fetch font info %s\n",
                 faceprobe::PrintablePath(path).c_str());
    return env.Undefined();
  }
  if (info->family_name.len == 0 || info->family_name.data == nullptr) {
    info.reset();
    std::fprintf(stderr, "faceprobe: font info for %s does not have a family name\n",
                 faceprobe::PrintablePath(path).c_str());
    return env.Undefined();
  }

  Napi::Object result = Napi::Object::New(env);
  result.Set("family_name", StringFromFontString(env, info->family_name));
  result.Set("subfamily_name", StringFromFontString(env, info->subfamily_name));
  result.Set("italic", Napi::Boolean::New(env, info->italic));
  result.Set("bold", Napi::Boolean::New(env, info->bold));
  return result;
}

Napi::Object main_node(Napi::Env env, Napi::Object exports) {
  napi_value getFontInfo = nullptr;
  const napi_status status = napi_create_function(
      env, nullptr, 0, faceprobe::ScriptExport<GetFontInfo>, nullptr, &getFontInfo);
  NAPI_THROW_IF_FAILED(env, status, exports);
  exports.Set("getFontInfo", getFontInfo);
  return exports;
}

// Registration runs inside the boundary too: in an environment that is
// ending (a Worker terminated during its require()), it fails quietly.
napi_value Register(napi_env env, napi_value exports) {
  return faceprobe::AtScriptBoundary(
      env, [&]() -> napi_value { return main_node(Napi::Env(env), Napi::Object(env, exports)); });
}

}  // namespace

NAPI_MODULE(faceprobe, Register)
