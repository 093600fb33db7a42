// Reading the simulator's script: from a file or standard input, refusing
// what is not a readable file and anything larger than a script can
// reasonably be (an endless input such as /dev/zero included).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace lensbridge::sim {

inline constexpr size_t kMaxScriptBytes = size_t{4} << 20;  // 4 MiB

struct ScriptText {
  std::optional<std::string> text;
  std::string error;  // why there is none; names the file
};

// The whole of `path` ("-": standard input), at most `maxBytes` bytes.
ScriptText readScriptText(const std::string& path, size_t maxBytes = kMaxScriptBytes);

}  // namespace lensbridge::sim
