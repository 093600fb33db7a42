#pragma once
// A 16-byte UUID value, as the framework identifies devices and streams.

#include <array>
#include <cstdint>

namespace camera {

struct Uuid {
  std::array<uint8_t, 16> bytes{};
  friend bool operator==(const Uuid&, const Uuid&) = default;
};

}  // namespace camera
