#pragma once
// The 8 x 8 font for the 256 codes of code page 437.

#include <array>
#include <cstdint>

namespace ww {

/// Eight rows from the top; in each row bit 7 is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

/// The glyph of a code page 437 code.
const Glyph& fontGlyph(std::uint8_t code);

}  // namespace ww
