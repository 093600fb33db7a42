// Paths as script code passes them (UTF-16 strings) turned into what the
// file system and the log lines need.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace faceprobe {

// The path as UTF-8, or nullopt when the string is not valid Unicode (an
// unpaired surrogate): such a string names no file, and replacing the
// surrogate with U+FFFD would name a different one.
std::optional<std::string> Utf8Path(std::u16string_view path);

// The path as UTF-8 text for a log line that must stay one line: control
// characters are escaped (\t, \n, \r, other C0 controls and DEL as \xHH, C1
// controls as \uHHHH), and so are unpaired surrogates (\uHHHH). Everything
// else, backslashes included, is written as it is.
std::string PrintablePath(std::u16string_view path);

}  // namespace faceprobe
