#pragma once
// The program's own bundle: its information dictionary and its resources.

#include <optional>
#include <string>

namespace camera {

// A value from the information dictionary. Only strings carry their text.
struct InfoValue {
  enum class Type { string, number, boolean, other };
  Type type = Type::other;
  std::string text;  // set when type is string
};

// Where a resource lives (a file URL or path, as the platform names it).
struct ResourceLocation {
  std::string url;
};

class Bundle {
 public:
  virtual ~Bundle() = default;
  // The value stored under `key`, or nothing when the key is absent.
  virtual std::optional<InfoValue> infoDictionaryValue(const std::string& key) const = 0;
  // The resource `name`.`extension`, or nothing when the bundle has none.
  virtual std::optional<ResourceLocation> urlForResource(const std::string& name,
                                                         const std::string& extension) const = 0;
};

}  // namespace camera
