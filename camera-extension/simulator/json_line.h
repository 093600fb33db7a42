// Building one JSON object on one line, for the simulator's output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lensbridge::sim {

// Appends `text` as a JSON string literal (quotes included), escaping what
// JSON requires; bytes that are not valid UTF-8 become U+FFFD.
void appendJsonString(std::string& out, std::string_view text);

class JsonLine {
 public:
  JsonLine() : text_("{") {}

  JsonLine& field(std::string_view key, std::string_view value);
  JsonLine& field(std::string_view key, const char* value) { return field(key, std::string_view(value)); }
  JsonLine& field(std::string_view key, uint64_t value);
  JsonLine& field(std::string_view key, int64_t value);
  JsonLine& field(std::string_view key, int value) { return field(key, static_cast<int64_t>(value)); }
  JsonLine& field(std::string_view key, bool value);
  // A number with `decimals` places; null when absent or not finite.
  JsonLine& number(std::string_view key, std::optional<double> value, int decimals);
  // A value already written as JSON (an object or array).
  JsonLine& raw(std::string_view key, std::string_view json);

  // The object, closed.
  std::string str() const { return text_ + "}"; }

 private:
  void key(std::string_view name);
  std::string text_;
  bool first_ = true;
};

}  // namespace lensbridge::sim
