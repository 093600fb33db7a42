#include "js_conversions.h"

#include <array>
#include <string>
#include <utility>

namespace typecatalog {

namespace {

OptionalText readText(const Napi::Object& object, const char* name) {
  const Napi::Value value = object.Get(name);
  if (value.IsUndefined()) return std::nullopt;
  return value.ToString().Utf8Value();
}

std::uint32_t readClass(const Napi::Object& object, const char* name) {
  // int64 conversion drops the fraction and maps NaN and the infinities to 0;
  // the low 32 bits are kept.
  return static_cast<std::uint32_t>(object.Get(name).ToNumber().Int64Value());
}

bool readFlag(const Napi::Object& object, const char* name) {
  return object.Get(name).ToBoolean().Value();
}

// Property names of a converted descriptor, made once per conversion batch.
class DescriptorKeys {
 public:
  explicit DescriptorKeys(Napi::Env env) {
    static constexpr const char* kNames[] = {"path",   "postscriptName", "family",
                                             "style",  "weight",         "width",
                                             "italic", "oblique",        "monospace"};
    for (std::size_t i = 0; i < keys_.size(); ++i) keys_[i] = Napi::String::New(env, kNames[i]);
  }
  napi_value operator[](std::size_t index) const { return keys_[index]; }
  static constexpr const char* textName(std::size_t index) {
    constexpr const char* kTexts[] = {"path", "postscriptName", "family", "style"};
    return kTexts[index];
  }

 private:
  std::array<Napi::String, 9> keys_;
};

Napi::String requiredText(Napi::Env env, const OptionalText& text, std::size_t index) {
  if (!text) {
    throw nativeError(env, std::string("font descriptor has no ") + DescriptorKeys::textName(index));
  }
  return Napi::String::New(env, *text);
}

Napi::Object convert(Napi::Env env, const DescriptorKeys& keys, const FontDescriptor& d) {
  const napi_value values[9] = {
      requiredText(env, d.path, 0),
      requiredText(env, d.postscriptName, 1),
      requiredText(env, d.family, 2),
      requiredText(env, d.style, 3),
      Napi::Number::New(env, static_cast<double>(d.weight)),
      Napi::Number::New(env, static_cast<double>(d.width)),
      Napi::Boolean::New(env, d.italic),
      Napi::Boolean::New(env, d.oblique),
      Napi::Boolean::New(env, d.monospace),
  };
  Napi::Object object = Napi::Object::New(env);
  for (std::size_t i = 0; i < 9; ++i) {
    const napi_status status = napi_set_property(env, object, keys[i], values[i]);
    NAPI_THROW_IF_FAILED(env, status, Napi::Object());
  }
  return object;
}

}  // namespace

Napi::Error nativeError(Napi::Env env, const std::string& message) {
  return Napi::Error::New(env, message);
}

FontDescriptorPtr readFontDescriptor(const Napi::Object& object) {
  // Each statement reads one property, so a throwing getter stops the read
  // before any later getter runs.
  OptionalText postscriptName = readText(object, "postscriptName");
  OptionalText family = readText(object, "family");
  OptionalText style = readText(object, "style");
  const FontWeight weight = readClass(object, "weight");
  const FontWidth width = readClass(object, "width");
  const bool italic = readFlag(object, "italic");
  const bool oblique = readFlag(object, "oblique");
  const bool monospace = readFlag(object, "monospace");
  return std::make_unique<FontDescriptor>(std::nullopt, std::move(postscriptName),
                                          std::move(family), std::move(style), weight, width,
                                          italic, oblique, monospace);
}

Napi::Object toJSObject(Napi::Env env, const FontDescriptor& descriptor) {
  return convert(env, DescriptorKeys(env), descriptor);
}

Napi::Array collectResults(Napi::Env env, ResultSetPtr results) {
  const DescriptorKeys keys(env);
  Napi::Array array = Napi::Array::New(env, results->size());
  for (std::size_t i = 0; i < results->size(); ++i) {
    array.Set(static_cast<std::uint32_t>(i), convert(env, keys, *results->at(i)));
  }
  return array;
}

Napi::Object wrapResult(Napi::Env env, FontDescriptorPtr descriptor) {
  if (!descriptor) return Napi::Object::New(env);
  return toJSObject(env, *descriptor);
}

}  // namespace typecatalog
