// Conversions between font records and script values.
#pragma once

#include <napi.h>

#include <cstddef>
#include <string>

#include "font_descriptor.h"

namespace typecatalog {

// A script Error with the message.
Napi::Error nativeError(Napi::Env env, const std::string& message);

// A request descriptor read from a script object. The properties are read in
// the order postscriptName, family, style, weight, width, italic, oblique,
// monospace; a script exception raised while reading one propagates (as
// Napi::Error) and the later ones are not read. An absent or undefined text
// property is left unset; path is never read.
FontDescriptorPtr readFontDescriptor(const Napi::Object& object);

// Makes the script objects of answers in one environment: plain objects with
// the nine properties path, postscriptName, family, style, weight, width,
// italic, oblique, monospace, in that order.
//
// Setting nine properties one by one through Node-API costs far more than the
// object itself. Here the native side fills two flat arrays per batch (the
// texts, each family and style made once however many faces share it, and the
// numbers and flags), and a small script function of the environment builds
// every object with one object literal, so that all share one shape and V8
// makes them at its own speed.
class ResultConverter {
 public:
  // Compiles the script functions in env. Throws Napi::Error.
  explicit ResultConverter(Napi::Env env);
  ResultConverter(const ResultConverter&) = delete;
  ResultConverter& operator=(const ResultConverter&) = delete;

  // A new script object for the descriptor. Throws Napi::Error when one of
  // the four texts is missing.
  Napi::Object toJSObject(const FontDescriptor& descriptor) const;
  // A new array of the objects of every descriptor, in order. Throws
  // Napi::Error, naming the first missing text, when a descriptor lacks one;
  // nothing is converted then.
  Napi::Array toArray(const ResultSet& results) const;

  Napi::Env env() const { return env_; }

 private:
  Napi::Array build(const FontDescriptor* const* records, std::size_t count) const;

  Napi::Env env_;
  Napi::FunctionReference keepTexts_;
  Napi::FunctionReference buildObjects_;
};

// Converts and frees a whole result list (also when the conversion fails).
Napi::Array collectResults(const ResultConverter& converter, ResultSetPtr results);

// Converts and frees one result; no result gives an empty object.
Napi::Object wrapResult(const ResultConverter& converter, FontDescriptorPtr descriptor);

}  // namespace typecatalog
