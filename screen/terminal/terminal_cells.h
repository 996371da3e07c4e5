#pragma once
// What the terminal shows in each character cell: pure functions of the picture, the text map
// and the terminal's size, so they can be tested without a terminal.

#include <cstdint>

#include "screen/picture.h"

namespace ww::terminal {

/// The picture's two renderings, and the state where neither fits.
enum class Layout {
    tooSmall,  // below 40 x 25: only a line asking for a larger window
    compact,   // one cell per text cell
    full,      // one cell per two pixels, one above the other
};

inline constexpr int compactLines = textRows, compactColumns = textColumns;
inline constexpr int fullLines = pictureHeight / 2, fullColumns = pictureWidth;

/// The rendering that fits a terminal of this many lines and columns.
Layout chooseLayout(int lines, int columns);

/// The top left terminal cell of the rendering, centred in the terminal.
struct Origin {
    int line, column;
};
/// Where a layout's area starts in a terminal of this size (0, 0 when it does not fit).
Origin layoutOrigin(Layout layout, int lines, int columns);

inline constexpr char32_t upperHalfBlock = U'\u2580';

/// One terminal cell: a printable character and two of the game's colours 0..15.
struct Cell {
    char32_t character;
    std::uint8_t foreground, background;
    friend bool operator==(const Cell&, const Cell&) = default;
};

/// The cell of the full rendering at this line 0..99 and column 0..319.
Cell fullCell(const Picture& picture, int line, int column);
/// The cell of the compact rendering for text row 0..24, column 0..39.
Cell compactCell(const Picture& picture, const TextMap& text, int row, int column);
/// The most frequent colour in a block of pixels; a tie goes to the lower colour number.
std::uint8_t mainColour(const Picture& picture, int x, int y, int width, int height);

/// How many colours the terminal can show, and how it is told them.
enum class ColourDepth {
    none,     // no colours at all
    eight,    // the 8 standard colours, bright foregrounds by bold
    sixteen,  // the 16 standard colours
    cube256,  // the fixed 256-colour cube and grey ramp
    direct,   // any 24-bit colour, given as 0xRRGGBB
};

/// The depth a terminal with this many colours offers (direct when it takes 24-bit values).
ColourDepth colourDepthFor(int colours, bool directColour);
/// The terminal's colour number for a game colour at this depth.
int terminalColour(int colour, ColourDepth depth);
/// The entry of the fixed part of the 256-colour palette (16..255) nearest to this colour.
int nearestCubeColour(Rgb rgb);

}  // namespace ww::terminal
