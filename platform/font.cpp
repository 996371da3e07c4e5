/*
 * Turns glyphs drawn as text into the font's bit rows while compiling, so that a lookup at run
 * time is a plain array access. The drawings come from an included table, buildFont checks and
 * packs them, and fontGlyph hands out references into the constant result.
 */
#include "platform/font.h"

#include <cstddef>

namespace ww {
namespace {

struct GlyphDrawing {
    int code;
    const char* name;  // for the reader of the table only
    const char* rows[8];
};

constexpr GlyphDrawing drawings[] = {
#include "platform/font_glyphs.inc"
};

// A malformed drawing stops the build here: throwing is not allowed in a constant expression.
constexpr std::uint8_t rowBits(const char* row) {
    // The leftmost pixel lands in bit 7: "#......#" becomes 0x81. A row that is too short fails at
    // its terminator, before anything past it is read.
    std::uint8_t bits = 0;
    for (int column = 0; column < 8; ++column) {
        if (row[column] == '#') {
            bits |= static_cast<std::uint8_t>(0x80 >> column);
        } else if (row[column] != '.') {
            throw "a glyph row holds only '#' and '.'";
        }
    }
    if (row[8] != '\0') {
        throw "a glyph row is eight pixels wide";
    }
    return bits;
}

constexpr std::array<Glyph, 256> buildFont() {
    static_assert(std::size(drawings) == 256, "the font draws every code exactly once");
    std::array<Glyph, 256> font{};
    std::array<bool, 256> drawn{};
    for (const GlyphDrawing& drawing : drawings) {
        // With exactly 256 drawings, refusing repeats and codes out of range also proves that no
        // code is left out.
        if (drawing.code < 0 || drawing.code > 255 || drawn[drawing.code]) {
            throw "each code is drawn once";
        }
        drawn[drawing.code] = true;
        for (std::size_t row = 0; row < 8; ++row) {
            font[drawing.code][row] = rowBits(drawing.rows[row]);
        }
    }
    return font;
}

constexpr std::array<Glyph, 256> font = buildFont();

}  // namespace

const Glyph& fontGlyph(std::uint8_t code) {
    return font[code];
}

}  // namespace ww
