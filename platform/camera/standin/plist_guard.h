// Checks a property list's shape before libplist parses it: libplist
// recurses once per nesting level (a deep list overflows its stack) and
// expands an object every time it is referenced (a small binary list whose
// objects share children expands to gigabytes). Lists beyond these bounds
// are refused unparsed.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace camera::standin {

struct PlistBounds {
  size_t maxBytes = size_t{1} << 20;  // 1 MiB: an Info.plist is a few KiB
  size_t maxDepth = 64;               // nested arrays and dictionaries
  size_t maxNodes = 100'000;          // values after expansion of shared objects
};

// Empty when `bytes` is within the bounds (or is not a property list
// libplist would take, which libplist then refuses itself); else why not.
std::string checkPlistBounds(std::string_view bytes, const PlistBounds& bounds = {});

// The string values of a binary list's top dictionary that hold a NUL, by
// key, read whole as UTF-8: libplist ends a string at its first NUL, which
// would turn "<uuid>\0junk" into a valid UUID. Empty for XML (a NUL is no
// valid XML character) and for a list that checkPlistBounds refuses.
std::map<std::string, std::string> binaryTopLevelStringsWithNul(std::string_view bytes);

// Whether a key of a binary list's top dictionary holds a NUL. libplist
// ends an ASCII key at its first NUL, so "<key>\0junk" would pass for
// "<key>", and asserts (aborting the process) when it hands back a UTF-16 one;
// such a list is refused before it is parsed. False for XML and for a list
// that checkPlistBounds refuses.
bool binaryTopLevelKeyWithNul(std::string_view bytes);

}  // namespace camera::standin
