#include "coretext_font_source.h"

#include <CoreFoundation/CoreFoundation.h>
#include <CoreText/CoreText.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace typecatalog {

namespace {

// Releases a CoreFoundation object (a Create or Copy result) when it goes out
// of scope; null is never released.
template <typename Ref>
class Owned {
 public:
  explicit Owned(Ref ref) : ref_(ref) {}
  ~Owned() {
    if (ref_ != nullptr) CFRelease(ref_);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Ref get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  Ref ref_;
};

// The text of a CoreFoundation string, converted once, straight into the
// result: the string's own UTF-8 bytes when it keeps them, else one
// conversion into the result's storage. Stops at a NUL, as a C string would.
OptionalText utf8(CFStringRef string) {
  if (string == nullptr) return std::nullopt;
  if (const char* direct = CFStringGetCStringPtr(string, kCFStringEncodingUTF8)) {
    return std::string(direct);
  }
  const CFIndex size =
      CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!CFStringGetCString(string, text.data(), size, kCFStringEncodingUTF8)) return std::nullopt;
  text.resize(std::strlen(text.c_str()));
  return text;
}

OptionalText copyText(CTFontDescriptorRef face, CFStringRef attribute) {
  const Owned<CFStringRef> value(
      static_cast<CFStringRef>(CTFontDescriptorCopyAttribute(face, attribute)));
  return utf8(value.get());
}

OptionalText copyPath(CTFontDescriptorRef face) {
  const Owned<CFURLRef> url(
      static_cast<CFURLRef>(CTFontDescriptorCopyAttribute(face, kCTFontURLAttribute)));
  if (!url) return std::nullopt;
  // Filled by the call up to its NUL; nothing else of it is read.
  std::array<UInt8, 4096> buffer;
  if (!CFURLGetFileSystemRepresentation(url.get(), true, buffer.data(),
                                        static_cast<CFIndex>(buffer.size()))) {
    return std::nullopt;
  }
  return std::string(reinterpret_cast<const char*>(buffer.data()));
}

// A missing traits dictionary, or a missing entry, reads as 0.
FaceTraits copyTraits(CTFontDescriptorRef face) {
  FaceTraits traits;
  const Owned<CFDictionaryRef> dictionary(
      static_cast<CFDictionaryRef>(CTFontDescriptorCopyAttribute(face, kCTFontTraitsAttribute)));
  if (!dictionary) return traits;
  if (const auto weight =
          static_cast<CFNumberRef>(CFDictionaryGetValue(dictionary.get(), kCTFontWeightTrait))) {
    CFNumberGetValue(weight, kCFNumberFloat32Type, &traits.weight);
  }
  if (const auto width =
          static_cast<CFNumberRef>(CFDictionaryGetValue(dictionary.get(), kCTFontWidthTrait))) {
    CFNumberGetValue(width, kCFNumberFloat32Type, &traits.width);
  }
  if (const auto bits = static_cast<CFNumberRef>(
          CFDictionaryGetValue(dictionary.get(), kCTFontSymbolicTrait))) {
    // The trait bits are 32 unsigned bits with the font class in the top
    // ones, and the number may hold them as a 64-bit value: a 32-bit signed
    // read would clamp a class-coded value to INT32_MAX (reading as italic,
    // monospace and more). Read all 64 bits and keep the low 32; a number
    // that cannot be read adds no traits.
    std::int64_t value = 0;
    if (CFNumberGetValue(bits, kCFNumberSInt64Type, &value)) {
      traits.symbolic = static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & 0xFFFF'FFFFu);
    }
  }
  return traits;
}

// Everything a face reports, read from its descriptor once: one copy of
// each of the five attributes, each text converted once. A listing calls this
// once per face and keeps the texts (the catalog moves them into its answers).
FontFace faceFromDescriptor(CTFontDescriptorRef face) {
  FontFace result;
  result.path = copyPath(face);
  result.postscriptName = copyText(face, kCTFontNameAttribute);
  result.family = copyText(face, kCTFontFamilyNameAttribute);
  result.style = copyText(face, kCTFontStyleNameAttribute);
  result.traits = copyTraits(face);
  return result;
}

FaceList facesFromArray(CFArrayRef faces) {
  FaceList result;
  if (faces == nullptr) return result;
  const CFIndex count = CFArrayGetCount(faces);
  result.reserve(static_cast<std::size_t>(count));
  for (CFIndex i = 0; i < count; ++i) {
    result.push_back(
        faceFromDescriptor(static_cast<CTFontDescriptorRef>(CFArrayGetValueAtIndex(faces, i))));
  }
  return result;
}

// Sets key to the text in the dictionary; false when the text is not valid
// UTF-8.
bool setText(CFMutableDictionaryRef attributes, CFStringRef key, const std::string& text) {
  const Owned<CFStringRef> value(
      CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
  if (!value) return false;
  CFDictionarySetValue(attributes, key, value.get());
  return true;
}

// The CoreText request for a FontRequest, or null when a name cannot be
// represented (nothing can match it then).
CTFontDescriptorRef createRequest(const FontRequest& request) {
  const Owned<CFMutableDictionaryRef> attributes(CFDictionaryCreateMutable(
      nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  if (!attributes) return nullptr;
  if (request.postscriptName &&
      !setText(attributes.get(), kCTFontNameAttribute, *request.postscriptName)) {
    return nullptr;
  }
  if (request.family && !setText(attributes.get(), kCTFontFamilyNameAttribute, *request.family)) {
    return nullptr;
  }
  if (request.style && !setText(attributes.get(), kCTFontStyleNameAttribute, *request.style)) {
    return nullptr;
  }
  if (request.symbolic != 0) {
    // CoreFoundation numbers are signed: the bits travel as a 32-bit integer.
    const std::int32_t bits = static_cast<std::int32_t>(request.symbolic);
    const Owned<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt32Type, &bits));
    if (!number) return nullptr;
    const void* keys[] = {kCTFontSymbolicTrait};
    const void* values[] = {number.get()};
    const Owned<CFDictionaryRef> traits(CFDictionaryCreate(
        nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    if (!traits) return nullptr;
    CFDictionarySetValue(attributes.get(), kCTFontTraitsAttribute, traits.get());
  }
  return CTFontDescriptorCreateWithAttributes(attributes.get());
}

}  // namespace

FaceList CoreTextFontSource::availableFaces() {
  if (collection_ == nullptr) collection_ = CTFontCollectionCreateFromAvailableFonts(nullptr);
  if (collection_ == nullptr) return {};
  const Owned<CFArrayRef> faces(CTFontCollectionCreateMatchingFontDescriptors(collection_));
  return facesFromArray(faces.get());
}

FaceList CoreTextFontSource::matchingFaces(const FontRequest& request, MatchScope scope) {
  const Owned<CTFontDescriptorRef> descriptor(createRequest(request));
  if (!descriptor) return {};
  const void* traitsOnly[] = {kCTFontTraitsAttribute};
  const Owned<CFSetRef> mandatory(scope == MatchScope::kTraitsOnly
                                      ? CFSetCreate(nullptr, traitsOnly, 1, &kCFTypeSetCallBacks)
                                      : nullptr);
  const Owned<CFArrayRef> matches(
      CTFontDescriptorCreateMatchingFontDescriptors(descriptor.get(), mandatory.get()));
  return facesFromArray(matches.get());
}

std::optional<FontFace> CoreTextFontSource::faceForText(const std::string& postscriptName,
                                                        const std::string& text) {
  const Owned<CFStringRef> name(
      CFStringCreateWithCString(nullptr, postscriptName.c_str(), kCFStringEncodingUTF8));
  const Owned<CFStringRef> string(
      CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
  if (!name || !string) return std::nullopt;

  const void* keys[] = {kCTFontNameAttribute};
  const void* values[] = {name.get()};
  const Owned<CFDictionaryRef> attributes(CFDictionaryCreate(
      nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  if (!attributes) return std::nullopt;
  const Owned<CTFontDescriptorRef> request(CTFontDescriptorCreateWithAttributes(attributes.get()));
  if (!request) return std::nullopt;
  const Owned<CTFontRef> font(CTFontCreateWithFontDescriptor(request.get(), 12.0, nullptr));
  if (!font) return std::nullopt;
  const Owned<CTFontRef> drawing(
      CTFontCreateForString(font.get(), string.get(), CFRangeMake(0, CFStringGetLength(string.get()))));
  if (!drawing) return std::nullopt;
  const Owned<CTFontDescriptorRef> face(CTFontCopyFontDescriptor(drawing.get()));
  if (!face) return std::nullopt;
  return faceFromDescriptor(face.get());
}

std::unique_ptr<FontSource> makePlatformFontSource() {
  return std::make_unique<CoreTextFontSource>();
}

}  // namespace typecatalog
