#pragma once
// What a platform gets to present: the pixel picture, the text map beside it and the line editor's
// cursor. Shared by the runtime and every backend.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ww {

inline constexpr int pictureWidth = 320;
inline constexpr int pictureHeight = 200;
inline constexpr int textRows = 25;
inline constexpr int textColumns = 40;
inline constexpr int cellSize = 8;
inline constexpr int colourCount = 16;

/// Colour numbers 0..15, one byte per pixel, row by row from the top left.
using Picture = std::array<std::uint8_t, pictureWidth * pictureHeight>;

/// For every text cell, the code the text screen last wrote there; noText where it has not
/// written since the cell was cleared or drawn over.
using TextMap = std::array<std::uint8_t, textRows * textColumns>;
inline constexpr std::uint8_t noText = 0;

/// For every text cell, when the text screen last wrote a glyph there: the count of glyphs
/// written in the run up to and with it (0: none since the run began). Moves with the text when
/// it scrolls, and tells a row written again with the same text from one left as it was.
using WriteStamps = std::array<std::uint64_t, textRows * textColumns>;

/// Index of pixel (x, y) in a Picture.
constexpr int pixelIndex(int x, int y) {
    return y * pictureWidth + x;
}

/// Index of text cell (row, column), both counted from 1, in a TextMap.
constexpr int cellIndex(int row, int column) {
    return (row - 1) * textColumns + (column - 1);
}

/// Screen pixels per picture pixel, across and down.
struct PixelScale {
    int across;
    int down;
    friend bool operator==(const PixelScale&, const PixelScale&) = default;
};

/// The largest scale by whole screen pixels at which the picture fits into an area of this many
/// screen pixels: at 4:3 (5 x 6 per pixel, or a multiple) where that fits, else as many across
/// as down; {0, 0} where not even one screen pixel per picture pixel fits.
constexpr PixelScale wholePixelScale(int width, int height) {
    constexpr int aspectAcross = 5, aspectDown = 6;
    const int times =
        std::min(width / (pictureWidth * aspectAcross), height / (pictureHeight * aspectDown));
    if (times > 0)
        return {aspectAcross * times, aspectDown * times};
    const int equal = std::max(0, std::min(width / pictureWidth, height / pictureHeight));
    return {equal, equal};
}

/// A colour as 8-bit sRGB.
struct Rgb {
    std::uint8_t red, green, blue;
};
/// The 8-bit sRGB value of a colour number: the RGBI set with colour 6 brown.
constexpr Rgb colourRgb(int colour) {
    constexpr std::array<Rgb, colourCount> palette{{
        {0x00, 0x00, 0x00},
        {0x00, 0x00, 0xAA},
        {0x00, 0xAA, 0x00},
        {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00},
        {0xAA, 0x00, 0xAA},
        {0xAA, 0x55, 0x00},
        {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55},
        {0x55, 0x55, 0xFF},
        {0x55, 0xFF, 0x55},
        {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55},
        {0xFF, 0x55, 0xFF},
        {0xFF, 0xFF, 0x55},
        {0xFF, 0xFF, 0xFF},
    }};
    return palette[static_cast<std::size_t>(colour & 15)];
}

/// Where the line editor's cursor stands while a line entry waits for a key.
struct EditCursor {
    int row;      // 1..25
    int column;   // 1..40
    bool insert;  // insert mode shows the whole cell inverted, overwrite mode half of it
};

/// The line a line entry is editing while it waits for a key: its text in code page 437 and
/// the edit position 0..length (for a backend that also offers the line as text).
struct EditedText {
    std::string_view line;
    std::size_t position = 0;
};

/// Everything a backend needs to present one moment of the game.
struct ScreenView {
    const Picture& picture;
    const TextMap& text;
    std::optional<EditCursor> editCursor;
    std::optional<EditedText> editedText = std::nullopt;
    const WriteStamps* writes = nullptr;  // when the text cells were written, where known
};

}  // namespace ww
