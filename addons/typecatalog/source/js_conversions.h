// Conversions between font records and script values.
#pragma once

#include <napi.h>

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

// A new script object with the nine properties path, postscriptName, family,
// style, weight, width, italic, oblique, monospace, in that order. Throws
// Napi::Error when one of the four texts is missing.
Napi::Object toJSObject(Napi::Env env, const FontDescriptor& descriptor);

// Converts and frees a whole result list (also when the conversion fails).
Napi::Array collectResults(Napi::Env env, ResultSetPtr results);

// Converts and frees one result; no result gives an empty object.
Napi::Object wrapResult(Napi::Env env, FontDescriptorPtr descriptor);

}  // namespace typecatalog
