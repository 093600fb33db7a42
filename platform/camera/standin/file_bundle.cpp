/*
 * Turns a bundle's Info.plist into a flat map of typed values and finds files in its Resources
 * folder. The FileBundle constructor reads the list once, through readInfoDictionary and
 * parseInfoDictionary, and keeps either the dictionary or an error text, so later changes to the
 * list are not seen. Resources are instead looked up on disk at each call.
 */
#include "file_bundle.h"

#include <plist/plist.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "plist_guard.h"

namespace camera::standin {
namespace {

struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// libplist hands out strings that the caller frees with free().
struct CFree {
  void operator()(char* text) const { std::free(text); }
};
using CString = std::unique_ptr<char, CFree>;

// Only strings keep their content; numbers and booleans keep just their type, and nested
// dictionaries, arrays and the rest become other.
InfoValue reduce(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
      // The value with its length (libplist's own length ends at a NUL;
      // parseInfoDictionary puts back what follows one).
      uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return InfoValue{InfoValue::Type::string, text ? std::string(text, static_cast<size_t>(length)) : std::string()};
    }
    case PLIST_UINT:
    case PLIST_REAL:
      return InfoValue{InfoValue::Type::number, {}};
    case PLIST_BOOLEAN:
      return InfoValue{InfoValue::Type::boolean, {}};
    default:
      return InfoValue{InfoValue::Type::other, {}};
  }
}

}  // namespace

InfoDictionaryResult parseInfoDictionary(const std::string& bytes) {
  if (bytes.empty()) return {std::nullopt, "empty property list"};
  if (bytes.size() > std::numeric_limits<uint32_t>::max()) return {std::nullopt, "property list too large"};
  // These checks work on the raw bytes and must come before libplist builds its tree from them.
  if (auto refused = checkPlistBounds(bytes); !refused.empty()) return {std::nullopt, refused};
  // libplist returns keys as C strings, so a key of a, NUL, b would come back as plain a and could
  // take the place of a real a.
  if (binaryTopLevelKeyWithNul(bytes)) return {std::nullopt, "a key of the top dictionary holds a NUL"};
  plist_t raw = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
  PlistPtr root(raw);
  if (!root) return {std::nullopt, "not a property list"};
  if (plist_get_node_type(root.get()) != PLIST_DICT) return {std::nullopt, "the root is not a dictionary"};

  InfoDictionary dictionary;
  plist_dict_iter iter = nullptr;
  plist_dict_new_iter(root.get(), &iter);
  if (iter == nullptr) return {std::move(dictionary), {}};
  for (;;) {
    char* rawKey = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(root.get(), iter, &rawKey, &value);
    // Ownership is taken before the end test, so the key is freed on the way out as well. A null
    // value marks the end of the dictionary.
    CString key(rawKey);
    if (value == nullptr) break;
    // If a key occurs twice, the later value wins.
    if (key) dictionary.insert_or_assign(key.get(), reduce(value));
  }
  std::free(iter);
  // Puts back the full text of strings that libplist cut at a NUL. An entry is changed only if its
  // key was read above and is a string, so this can neither add keys nor alter types.
  for (auto& [key, text] : binaryTopLevelStringsWithNul(bytes)) {
    auto found = dictionary.find(key);
    if (found != dictionary.end() && found->second.type == InfoValue::Type::string) found->second.text = std::move(text);
  }
  return {std::move(dictionary), {}};
}

InfoDictionaryResult readInfoDictionary(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, "cannot open " + path};
  // Never more than the size bound and one byte: an endless file stops
  // there and is refused as too large.
  const size_t limit = PlistBounds{}.maxBytes + 1;
  std::string bytes(limit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(limit));
  // A file shorter than the limit sets the end and fail bits but not bad, so it is no error here.
  // A 300-byte file leaves gcount() at 300, and the buffer is trimmed to that.
  if (in.bad()) return {std::nullopt, "cannot read " + path};
  bytes.resize(static_cast<size_t>(in.gcount()));
  auto result = parseInfoDictionary(bytes);
  if (!result.dictionary) result.error = path + ": " + result.error;
  return result;
}

FileBundle::FileBundle(std::string directory) : directory_(std::move(directory)) {
  auto read = readInfoDictionary((std::filesystem::path(directory_) / "Contents" / "Info.plist").string());
  if (read.dictionary) {
    info_ = std::move(*read.dictionary);
  } else {
    loadError_ = std::move(read.error);
  }
}

std::optional<InfoValue> FileBundle::infoDictionaryValue(const std::string& key) const {
  auto found = info_.find(key);
  if (found == info_.end()) return std::nullopt;
  return found->second;
}

std::optional<ResourceLocation> FileBundle::urlForResource(const std::string& name,
                                                           const std::string& extension) const {
  // A slash could lead out of Resources: ../Info with plist would name Contents/Info.plist.
  if (name.empty() || name.find('/') != std::string::npos || extension.find('/') != std::string::npos) {
    return std::nullopt;
  }
  const std::string file = extension.empty() ? name : name + "." + extension;
  std::error_code error;
  auto path = std::filesystem::absolute(std::filesystem::path(directory_) / "Contents" / "Resources" / file, error);
  // A missing file, a folder and a failed lookup all give the same empty answer, without an
  // exception from the file checks.
  if (error || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
  return ResourceLocation{path.lexically_normal().string()};
}

}  // namespace camera::standin
