#include "js_conversions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The script side of ResultConverter, compiled once per environment. Its
// value is the two functions:
//   keepTexts(texts, start, ...list) stores list at texts[start], ...;
//   buildObjects(texts, fields, count) makes count objects, the i-th from
//     fields[7i ... 7i+6]: the indexes of its path, postscriptName, family and
//     style in texts, its weight, its width and its flag bits (italic 1,
//     oblique 2, monospace 4).
// Both use syntax only, no library function that other script code could
// have replaced, and an object literal defines its properties without
// running setters of Object.prototype.
constexpr const char kScriptSide[] = R"js('use strict';
[
  function keepTexts(texts, start) {
    for (let i = 2; i < arguments.length; i++) texts[start + i - 2] = arguments[i];
  },
  function buildObjects(texts, fields, count) {
    const objects = [];
    for (let i = 0, j = 0; i < count; i++, j += 7) {
      const flags = fields[j + 6];
      objects[i] = {
        path: texts[fields[j]],
        postscriptName: texts[fields[j + 1]],
        family: texts[fields[j + 2]],
        style: texts[fields[j + 3]],
        weight: fields[j + 4],
        width: fields[j + 5],
        italic: (flags & 1) !== 0,
        oblique: (flags & 2) !== 0,
        monospace: (flags & 4) !== 0,
      };
    }
    return objects;
  },
])js";

constexpr std::size_t kFieldsPerRecord = 7;
constexpr std::uint32_t kItalicBit = 1;
constexpr std::uint32_t kObliqueBit = 2;
constexpr std::uint32_t kMonospaceBit = 4;

// Texts handed to keepTexts per call: one call takes the place of hundreds of
// element stores, and the arguments stay a small block of the native stack.
constexpr std::size_t kTextsPerCall = 256;

bool isAscii(const std::string& text) {
  std::uint64_t bits = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    bits |= word;
  }
  for (; i < text.size(); ++i) bits |= static_cast<unsigned char>(text[i]);
  return (bits & 0x8080'8080'8080'8080u) == 0;
}

// The indexes of the shared texts of one batch, by value: open addressing in
// a power-of-two table sized for the batch, so that a lookup is a cheap hash
// and a compare, without allocating.
class SharedTexts {
 public:
  explicit SharedTexts(std::size_t most) : slots_(std::bit_ceil(std::max<std::size_t>(2 * most, 16))) {}

  // Where the index of text is kept: found, or a new entry for it (the table
  // never fills: it has twice as many slots as the batch has shared texts).
  struct Place {
    bool found;
    std::uint32_t* index;
  };
  Place find(std::string_view text) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash(text) & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.text.data() == nullptr) {  // texts of std::string never have a null data()
        slot.text = text;
        return {false, &slot.index};
      }
      if (slot.text == text) return {true, &slot.index};
    }
  }

 private:
  struct Slot {
    std::string_view text{nullptr, 0};
    std::uint32_t index = 0;
  };

  static std::uint64_t hash(std::string_view text) {
    std::uint64_t h = text.size() * 0x9E37'79B9'7F4A'7C15u;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + i, 8);
      h = (h ^ word) * 0xFF51'AFD7'ED55'8CCDu;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + i, text.size() - i);
    h = (h ^ tail) * 0xC4CE'B9FE'1A85'EC53u;
    return h ^ (h >> 29);
  }

  std::vector<Slot> slots_;
};

void check(Napi::Env env, napi_status status) {
  if (status != napi_ok) throw Napi::Error::New(env);
}

// Makes the texts of one batch and hands them to the script side's texts
// array. Shared texts (families, styles) are made once per distinct value;
// the records they come from outlive the batch.
class TextBatch {
 public:
  // sharedTexts: at most how many shared texts the batch has.
  TextBatch(Napi::Env env, napi_value keepTexts, std::size_t sharedTexts)
      : env_(env), keepTexts_(keepTexts), shared_(sharedTexts) {
    check(env_, napi_create_array(env_, &arguments_[0]));
  }

  // Index of a new text.
  std::uint32_t add(const std::string& text) {
    // ASCII, as most font names and paths are, is its own Latin-1: copied
    // into the string as it is, without the UTF-8 decoder's pass.
    napi_value* const value = &arguments_[2 + pending_];
    check(env_, isAscii(text) ? napi_create_string_latin1(env_, text.data(), text.size(), value)
                              : napi_create_string_utf8(env_, text.data(), text.size(), value));
    ++pending_;
    const std::uint32_t index = count_++;
    if (pending_ == kTextsPerCall) handOver();
    return index;
  }

  // Index of the text, made on its first use.
  std::uint32_t addShared(const std::string& text) {
    const SharedTexts::Place place = shared_.find(text);
    if (!place.found) *place.index = add(text);
    return *place.index;
  }

  // The array of every text added.
  napi_value texts() {
    handOver();
    return arguments_[0];
  }

 private:
  void handOver() {
    if (pending_ == 0) return;
    const auto start = count_ - static_cast<std::uint32_t>(pending_);
    check(env_, napi_create_uint32(env_, start, &arguments_[1]));
    napi_value undefined = nullptr;
    napi_value result = nullptr;
    check(env_, napi_get_undefined(env_, &undefined));
    check(env_, napi_call_function(env_, undefined, keepTexts_, 2 + pending_, arguments_.data(),
                                   &result));
    pending_ = 0;
  }

  Napi::Env env_;
  napi_value keepTexts_;
  // texts array, start index, then the texts not handed over yet.
  std::array<napi_value, 2 + kTextsPerCall> arguments_{};
  std::size_t pending_ = 0;
  std::uint32_t count_ = 0;
  SharedTexts shared_;
};

const char* missingText(const FontDescriptor& d) {
  if (!d.path) return "path";
  if (!d.postscriptName) return "postscriptName";
  if (!d.family) return "family";
  if (!d.style) return "style";
  return nullptr;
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

ResultConverter::ResultConverter(Napi::Env env) : env_(env) {
  napi_value functions = nullptr;
  check(env, napi_run_script(env, Napi::String::New(env, kScriptSide), &functions));
  const Napi::Object pair(env, functions);
  keepTexts_ = Napi::Persistent(pair.Get(0u).As<Napi::Function>());
  buildObjects_ = Napi::Persistent(pair.Get(1u).As<Napi::Function>());
}

Napi::Array ResultConverter::build(const FontDescriptor* const* records, std::size_t count) const {
  for (std::size_t i = 0; i < count; ++i) {
    if (const char* missing = missingText(*records[i])) {
      throw nativeError(env_, std::string("font descriptor has no ") + missing);
    }
  }

  napi_value fieldBuffer = nullptr;
  void* fieldData = nullptr;
  const std::size_t fieldCount = count * kFieldsPerRecord;
  check(env_, napi_create_arraybuffer(env_, fieldCount * sizeof(std::uint32_t), &fieldData,
                                      &fieldBuffer));
  // The backing store of an ArrayBuffer stays in place while strings are made.
  auto* fields = static_cast<std::uint32_t*>(fieldData);
  TextBatch texts(env_, keepTexts_.Value(), 2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    const FontDescriptor& d = *records[i];
    std::uint32_t* field = fields + i * kFieldsPerRecord;
    field[0] = texts.add(*d.path);
    field[1] = texts.add(*d.postscriptName);
    field[2] = texts.addShared(*d.family);
    field[3] = texts.addShared(*d.style);
    field[4] = d.weight;
    field[5] = d.width;
    field[6] = (d.italic ? kItalicBit : 0) | (d.oblique ? kObliqueBit : 0) |
               (d.monospace ? kMonospaceBit : 0);
  }
  napi_value fieldArray = nullptr;
  check(env_, napi_create_typedarray(env_, napi_uint32_array, fieldCount, fieldBuffer, 0,
                                     &fieldArray));
  return buildObjects_.Call({texts.texts(), fieldArray, Napi::Number::New(env_, static_cast<double>(count))})
      .As<Napi::Array>();
}

Napi::Object ResultConverter::toJSObject(const FontDescriptor& descriptor) const {
  const FontDescriptor* const record = &descriptor;
  return build(&record, 1).Get(0u).As<Napi::Object>();
}

Napi::Array ResultConverter::toArray(const ResultSet& results) const {
  std::vector<const FontDescriptor*> records;
  records.reserve(results.size());
  for (const FontDescriptorPtr& record : results) records.push_back(record.get());
  return build(records.data(), records.size());
}

Napi::Array collectResults(const ResultConverter& converter, ResultSetPtr results) {
  return converter.toArray(*results);
}

Napi::Object wrapResult(const ResultConverter& converter, FontDescriptorPtr descriptor) {
  if (!descriptor) return Napi::Object::New(converter.env());
  return converter.toJSObject(*descriptor);
}

}  // namespace typecatalog
