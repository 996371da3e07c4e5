// warenwette-font-sheet: draws all 256 glyphs of the font as a 16 x 16 sheet, for review.

#include <array>
#include <cstdint>
#include <iostream>
#include <string>

#include "platform/font.h"
#include "tools/replay/png_file.h"

namespace {

// The sheet is 16 glyphs of 8 pixels each way, so 128 x 128 pixels.
constexpr int glyphsPerRow = 16;
constexpr int sheetSize = glyphsPerRow * 8;
constexpr std::uint8_t white = 15;
constexpr std::uint8_t black = 0;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: warenwette-font-sheet OUT.png\n";
        return 2;
    }
    std::array<std::uint8_t, sheetSize * sheetSize> pixels{};
    for (int code = 0; code < 256; ++code) {
        const ww::Glyph& glyph = ww::fontGlyph(static_cast<std::uint8_t>(code));
        // The low four bits of the code choose the column and the high four the row: code 65 is
        // column 1, row 4, so its corner is at left 8, top 32.
        const int left = (code % glyphsPerRow) * 8;
        const int top = (code / glyphsPerRow) * 8;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                // Bit 0x80 is the leftmost pixel of a glyph row, so the mask moves right with the
                // column.
                const bool set = (glyph[static_cast<std::size_t>(row)] & (0x80 >> column)) != 0;
                pixels[static_cast<std::size_t>((top + row) * sheetSize + left + column)] =
                    set ? white : black;
            }
        }
    }
    std::string error;
    if (!ww::writeIndexedPng(argv[1], sheetSize, sheetSize, pixels.data(), error)) {
        // Status 1 marks a failed write, apart from 2 for a wrong command line.
        std::cerr << "warenwette-font-sheet: " << error << "\n";
        return 1;
    }
    return 0;
}
