#pragma once
// UUIDs in their standard 36-character text form.

#include <optional>
#include <string_view>

#include "camera/Uuid.h"

namespace lensbridge {

// Hexadecimal digits of either case in groups of 8, 4, 4, 4 and 12,
// separated by hyphens; nothing for any other text.
std::optional<camera::Uuid> parseUuid(std::string_view text);

}  // namespace lensbridge
