// faceprobe: the script side of the font file info core. One function,
// getFontInfo(path), answering the family and subfamily names and the bold
// and italic flags of a font file.
#include <napi.h>

#include <cstdio>
#include <memory>
#include <string>

#include "font_info.h"

namespace {

struct FontInfoDestroyer {
  void operator()(font_info* info) const { font_info_destroy(info); }
};
using FontInfoHandle = std::unique_ptr<font_info, FontInfoDestroyer>;

Napi::String StringFromFontString(Napi::Env env, const font_info_string& name) {
  if (name.len == 0 || name.data == nullptr) return Napi::String::New(env, "");
  return Napi::String::New(env, name.data, name.len);
}

Napi::Value GetFontInfo(const Napi::CallbackInfo& args) {
  Napi::Env env = args.Env();
  if (args.Length() < 1 || !args[0].IsString()) {
    throw Napi::Error::New(env, "getFontInfo: Argument 1 - expected string");
  }
  const std::string path = args[0].As<Napi::String>().Utf8Value();

  // A path with a NUL inside names no file; opening its leading part instead
  // would report on the wrong file.
  const bool path_is_whole = path.find('\0') == std::string::npos;
  FontInfoHandle info(path_is_whole ? font_info_create(path.c_str()) : nullptr);
  if (!info) {
    std::fprintf(stderr, "faceprobe: Failed to fetch font info %s\n", path.c_str());
    return env.Undefined();
  }
  if (info->family_name.len == 0 || info->family_name.data == nullptr) {
    info.reset();
    std::fprintf(stderr, "faceprobe: font info for %s does not have a family name\n",
                 path.c_str());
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
  exports.Set("getFontInfo", Napi::Function::New(env, GetFontInfo));
  return exports;
}

}  // namespace

NODE_API_MODULE(faceprobe, main_node)
