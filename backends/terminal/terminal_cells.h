#pragma once
// What the terminal shows in each character cell: pure functions of the picture, the text map
// and the terminal's size, so they can be tested without a terminal.

#include <cstdint>
#include <optional>

#include "platform/picture.h"

namespace ww::terminal {

/// The picture's two renderings, and the state where neither fits.
enum class Layout {
    tooSmall,  // below 40 x 24: only a line asking for a larger window
    compact,   // one cell per text cell, with one text row left out on 24 lines
    full,      // one cell per two pixels, one above the other
};

inline constexpr int compactLines = textRows, compactColumns = textColumns;
/// The fewest lines the compact picture plays in: the 24 of most terminals' default window.
inline constexpr int fewestCompactLines = textRows - 1;
inline constexpr int fullLines = pictureHeight / 2, fullColumns = pictureWidth;

/// The rendering that fits a terminal of this many lines and columns.
Layout chooseLayout(int lines, int columns);

/// The top left terminal cell of the rendering, centred in the terminal.
struct Origin {
    int line, column;
    friend bool operator==(const Origin&, const Origin&) = default;
};
/// Where a layout's area starts in a terminal of this size (0, 0 when it does not fit).
Origin layoutOrigin(Layout layout, int lines, int columns);

/// The text row a terminal of 24 lines leaves out, and whether anything is lost with it.
struct LeftOutRow {
    int row;     // 1 or 25
    bool blank;  // black pixels and no text: nothing to mark
    friend bool operator==(const LeftOutRow&, const LeftOutRow&) = default;
};
/// The row to leave out of this view: never the edit cursor's; else a blank one; else the one
/// written to less recently (row 25 on a tie).
LeftOutRow leftOutRow(const ScreenView& view);
/// The mark at the edge where a row is left out: an arrow towards it.
char32_t leftOutMark(int row, bool unicode);

inline constexpr char32_t upperHalfBlock = U'\u2580';

/// One terminal cell: a printable character and two of the game's colours 0..15. A picture cell
/// holds a block symbol (or a blank) that shows its foreground where the symbol is set.
struct Cell {
    char32_t character;
    std::uint8_t foreground, background;
    bool text = false;  // a character of the text grid rather than a piece of the picture
    friend bool operator==(const Cell&, const Cell&) = default;
};

/// The block symbol that covers these quarters of a cell (bit 0 upper left, 1 upper right,
/// 2 lower left, 3 lower right): a blank, a quadrant, a half block or the full block.
char32_t quadrantSymbol(unsigned quarters);
/// The quarters a block symbol covers; nothing for a character that is not one of them.
std::optional<unsigned> symbolQuarters(char32_t symbol);

/// The cell of the full rendering at this line 0..99 and column 0..319.
Cell fullCell(const Picture& picture, int line, int column);
/// The cell of the compact rendering for text row 0..24, column 0..39: text as text; a picture
/// cell as the given block symbol in its two main colours, or without one as a blank in its
/// main colour.
Cell compactCell(const Picture& picture, const TextMap& text, int row, int column,
                 std::optional<char32_t> symbol);
/// The 8 x 8 pixels at (x, y) shown by a block symbol: the two colours found most there, each
/// where the symbol puts more of its pixels, so that a thin line keeps its colour.
Cell symbolCell(const Picture& picture, int x, int y, char32_t symbol);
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
/// A cell as the terminal is told it; colours are the terminal's numbers, -1 for none.
struct StyledCell {
    char32_t character;
    int foreground, background;
    bool bold;  // how eight-colour terminals show the bright foregrounds
    friend bool operator==(const StyledCell&, const StyledCell&) = default;
};
/// How a cell shows on a terminal of this depth, with the block and shade characters or (on a
/// character set without them) with background colours and ASCII only.
StyledCell styleCell(const Cell& cell, ColourDepth depth, bool blockCharacters);
/// The entry of the fixed part of the 256-colour palette (16..255) nearest to this colour.
int nearestCubeColour(Rgb rgb);

}  // namespace ww::terminal
