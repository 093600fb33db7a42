// Facts about the running operating system.
#pragma once

#include <cstdint>

namespace sysext {

struct OperatingSystemVersion {
  std::int64_t major = 0;
  std::int64_t minor = 0;
  std::int64_t patch = 0;
};

// Orders versions by major, then minor, then patch.
constexpr bool operator<(const OperatingSystemVersion& a, const OperatingSystemVersion& b) {
  if (a.major != b.major) return a.major < b.major;
  if (a.minor != b.minor) return a.minor < b.minor;
  return a.patch < b.patch;
}

class OperatingSystem {
 public:
  virtual ~OperatingSystem() = default;

  virtual bool isAtLeast(const OperatingSystemVersion& version) const = 0;
};

}  // namespace sysext
