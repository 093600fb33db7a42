// Decimal numbers written in full ("0.5", "-2", "1e-1"), read the same
// whatever the process's locale. std::from_chars for floating point does
// this too, but the C++ library of older macOS releases lacks it.
#pragma once

#include <optional>
#include <string_view>

namespace text {

// The value of the whole of `text`: an optional '-', digits with an
// optional '.' among or after them (at least one digit), and an optional
// exponent ('e' or 'E', an optional sign, digits). Nothing before or after
// it, no '+' in front, no hexadecimal, infinity or NaN. Nullopt when the
// text is not such a number or its value is out of a double's range
// (beyond the largest finite double, or a non-zero value that rounds to
// zero) - the results std::from_chars gives for such text.
std::optional<double> parseDecimalNumber(std::string_view text);

}  // namespace text
