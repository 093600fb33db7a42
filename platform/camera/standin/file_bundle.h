// A bundle folder on disk, laid out as macOS lays out a system extension:
// DIR/Contents/Info.plist (XML or binary property list) and resources in
// DIR/Contents/Resources/.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "camera/Bundle.h"

namespace camera::standin {

// The top-level dictionary of a property list, each value reduced to what
// the camera reads of it.
using InfoDictionary = std::map<std::string, InfoValue>;

struct InfoDictionaryResult {
  std::optional<InfoDictionary> dictionary;
  std::string error;  // why there is none
};

// Parses an XML or binary property list whose root is a dictionary.
InfoDictionaryResult parseInfoDictionary(const std::string& bytes);
InfoDictionaryResult readInfoDictionary(const std::string& path);

class FileBundle final : public Bundle {
 public:
  // Reads DIR/Contents/Info.plist. A bundle whose information dictionary is
  // missing or unreadable has an empty one (as NSBundle has); `loadError()`
  // says why.
  explicit FileBundle(std::string directory);

  std::optional<InfoValue> infoDictionaryValue(const std::string& key) const override;
  // The absolute path of DIR/Contents/Resources/NAME.EXTENSION when it is a
  // regular file.
  std::optional<ResourceLocation> urlForResource(const std::string& name,
                                                 const std::string& extension) const override;

  const std::string& directory() const { return directory_; }
  const std::string& loadError() const { return loadError_; }

 private:
  std::string directory_;
  InfoDictionary info_;
  std::string loadError_;
};

}  // namespace camera::standin
