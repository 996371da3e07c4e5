/*
 * Turns the game's picture and text map into what a terminal prints, in two steps. fullCell or
 * compactCell first reduces pixels to a Cell in the game's own colours; styleCell then turns that
 * Cell into a character and colour numbers for one colour depth. Between the two, a block symbol
 * stands for a four-bit mask of covered quarters, so 15 minus the mask is the inverted shape. The
 * layout and the row left out are worked out apart from this, from the terminal's size and the
 * screen view. No state is kept between calls.
 */
#include "backends/terminal/terminal_cells.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <utility>

#include "platform/cp437.h"

namespace ww::terminal {

Layout chooseLayout(int lines, int columns) {
    // The larger layout is tested first, because a terminal with room for it also has room for the
    // compact one. 100 x 320 gives full, 24 x 80 compact.
    if (lines >= fullLines && columns >= fullColumns)
        return Layout::full;
    if (lines >= fewestCompactLines && columns >= compactColumns)
        return Layout::compact;
    return Layout::tooSmall;
}

Origin layoutOrigin(Layout layout, int lines, int columns) {
    switch (layout) {
        case Layout::full:
            return {(lines - fullLines) / 2, (columns - fullColumns) / 2};
        case Layout::compact:
            return {std::max(0, lines - compactLines) / 2, (columns - compactColumns) / 2};
        case Layout::tooSmall:
            break;
    }
    return {0, 0};
}

namespace {

bool rowBlank(const ScreenView& view, int row) {
    for (int column = 1; column <= textColumns; ++column) {
        if (view.text[cellIndex(row, column)] != noText)
            return false;
    }
    // Text rows count from 1 and pixel rows from 0, so row 25 starts at pixel row 192. One
    // unbroken range covers the whole text row because the picture is stored row by row.
    const auto first = view.picture.begin() + pixelIndex(0, (row - 1) * cellSize);
    return std::all_of(first, first + pictureWidth * cellSize,
                       [](std::uint8_t p) { return p == 0; });
}

// The count of the newest glyph written in the row; 0 where nothing is known.
std::uint64_t newestWrite(const ScreenView& view, int row) {
    if (view.writes == nullptr)
        return 0;
    const auto first = view.writes->begin() + cellIndex(row, 1);
    return *std::max_element(first, first + textColumns);
}

}  // namespace

LeftOutRow leftOutRow(const ScreenView& view) {
    constexpr int top = 1, bottom = textRows;
    auto leaving = [&view](int row) { return LeftOutRow{row, rowBlank(view, row)}; };
    // The row being edited must stay visible, so the opposite edge goes even when it holds
    // something.
    if (view.editCursor && view.editCursor->row == bottom)
        return leaving(top);
    if (view.editCursor && view.editCursor->row == top)
        return leaving(bottom);
    const LeftOutRow lower = leaving(bottom), upper = leaving(top);
    if (lower.blank || upper.blank)
        return lower.blank ? lower : upper;
    // Strictly less, so equal counts leave out the bottom row, as do the two zeros returned when
    // the view has no write counts.
    return newestWrite(view, top) < newestWrite(view, bottom) ? upper : lower;
}

char32_t leftOutMark(int row, bool unicode) {
    if (row == 1)
        return unicode ? U'\u25b2' : U'^';
    return unicode ? U'\u25bc' : U'v';
}

namespace {

// Two colours one above the other; a blank where they are the same keeps copied text clean.
Cell halves(std::uint8_t upper, std::uint8_t lower) {
    if (upper == lower)
        return Cell{U' ', upper, lower};
    return Cell{upperHalfBlock, upper, lower};
}

// Indexed by the quarters covered: bit 0 upper left, 1 upper right, 2 lower left, 3 lower right.
constexpr std::array<char32_t, 16> quarterSymbols{
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};

unsigned quarterOf(int x, int y) {
    // The shift is the quarter's bit number: pixel (5, 2) is upper right and gives 1 << 1 = 2,
    // pixel (5, 6) is lower right and gives 1 << 3 = 8.
    return 1u << ((y >= cellSize / 2 ? 2 : 0) + (x >= cellSize / 2 ? 1 : 0));
}

}  // namespace

char32_t quadrantSymbol(unsigned quarters) {
    return quarterSymbols[quarters & 15];
}

// Searches the table that quadrantSymbol indexes, so the two stay inverse to each other. A blank
// is found as 0 quarters, which differs from the empty result for a foreign character.
std::optional<unsigned> symbolQuarters(char32_t symbol) {
    for (unsigned quarters = 0; quarters < quarterSymbols.size(); ++quarters) {
        if (quarterSymbols[quarters] == symbol)
            return quarters;
    }
    return std::nullopt;
}

Cell fullCell(const Picture& picture, int line, int column) {
    return halves(picture[pixelIndex(column, 2 * line)], picture[pixelIndex(column, 2 * line + 1)]);
}

Cell compactCell(const Picture& picture, const TextMap& text, int row, int column,
                 std::optional<char32_t> symbol) {
    const std::uint8_t code = text[cellIndex(row + 1, column + 1)];
    if (code != noText)
        return Cell{cp437ToUnicode(code), 15, 0, true};
    const int x = column * cellSize, y = row * cellSize;
    if (symbol)
        return symbolCell(picture, x, y, *symbol);
    const std::uint8_t colour = mainColour(picture, x, y, cellSize, cellSize);
    return Cell{U' ', colour, colour};
}

Cell symbolCell(const Picture& picture, int x, int y, char32_t symbol) {
    std::array<int, colourCount> counts{};
    for (int row = y; row < y + cellSize; ++row) {
        for (int column = x; column < x + cellSize; ++column)
            ++counts[picture[pixelIndex(column, row)] & 15];
    }
    // Colour 0 starts as the leader even when it is absent. In a cell wholly of colour 4, colour 4
    // takes the lead and pushes 0 into second place with a count of 0, which the check after the
    // loop removes.
    int first = 0, second = -1;
    for (int colour = 1; colour < colourCount; ++colour) {
        if (counts[colour] > counts[first]) {
            second = first;
            first = colour;
        } else if (counts[colour] > 0 && (second < 0 || counts[colour] > counts[second])) {
            second = colour;
        }
    }
    if (second >= 0 && counts[second] == 0)
        second = -1;
    const unsigned quarters = symbolQuarters(symbol).value_or(0);
    const auto main = static_cast<std::uint8_t>(first);
    // One colour, or a symbol that covers nothing or everything, leaves no shape to draw. Past
    // this point both inside and outside are above zero.
    if (second < 0 || quarters == 0 || quarters == 15)
        return Cell{U' ', main, main};
    // Where is the second colour denser: under the symbol or beside it?
    int secondInside = 0, secondTotal = 0;
    for (int row = 0; row < cellSize; ++row) {
        for (int column = 0; column < cellSize; ++column) {
            if ((picture[pixelIndex(x + column, y + row)] & 15) != second)
                continue;
            ++secondTotal;
            if (quarters & quarterOf(column, row))
                ++secondInside;
        }
    }
    // Each quarter is 16 pixels, so a single quadrant has 16 inside and 48 outside.
    const int inside = std::popcount(quarters) * (cellSize * cellSize / 4);
    const int outside = cellSize * cellSize - inside;
    const auto other = static_cast<std::uint8_t>(second);
    // Compares the densities secondInside / inside and secondOutside / outside by
    // cross-multiplying, which avoids division. With one quadrant, 6 pixels inside and 10 outside
    // give 6 * 48 = 288 against 10 * 16 = 160: the second colour becomes the foreground although
    // more of it lies outside.
    if (secondInside * outside >= (secondTotal - secondInside) * inside)
        return Cell{symbol, other, main};
    return Cell{symbol, main, other};
}

std::uint8_t mainColour(const Picture& picture, int x, int y, int width, int height) {
    std::array<int, colourCount> counts{};
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            ++counts[picture[pixelIndex(column, row)] & 15];
        }
    }
    int best = 0;
    for (int colour = 1; colour < colourCount; ++colour) {
        if (counts[colour] > counts[best])
            best = colour;
    }
    return static_cast<std::uint8_t>(best);
}

ColourDepth colourDepthFor(int colours, bool directColour) {
    // Tested from the most colours down. A count of 0x1000000 without directColour falls through
    // to cube256, and a negative count ends as none.
    if (directColour && colours >= 0x1000000)
        return ColourDepth::direct;
    if (colours >= 256)
        return ColourDepth::cube256;
    if (colours >= 16)
        return ColourDepth::sixteen;
    if (colours >= 8)
        return ColourDepth::eight;
    return ColourDepth::none;
}

namespace {

// Squared distance; the root is not needed because the results are only compared with each other.
int distance(Rgb a, int red, int green, int blue) {
    const int dr = a.red - red, dg = a.green - green, db = a.blue - blue;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

// Rounds each channel to its nearest cube level, then lets a grey of the ramp replace the result
// only when it is strictly nearer. (85, 85, 85) first gives level 95 three times, entry 59 at
// distance 300; grey 88 is at distance 27, so the answer is 232 + 8 = 240.
int nearestCubeColour(Rgb rgb) {
    static constexpr std::array<int, 6> levels{0, 95, 135, 175, 215, 255};
    auto nearestLevel = [](int value) {
        int best = 0;
        for (int i = 1; i < 6; ++i) {
            if (std::abs(levels[i] - value) < std::abs(levels[best] - value))
                best = i;
        }
        return best;
    };
    const int r = nearestLevel(rgb.red), g = nearestLevel(rgb.green), b = nearestLevel(rgb.blue);
    int best = 16 + 36 * r + 6 * g + b;
    int bestDistance = distance(rgb, levels[r], levels[g], levels[b]);
    for (int grey = 0; grey < 24; ++grey) {
        const int level = 8 + 10 * grey;
        const int d = distance(rgb, level, level, level);
        if (d < bestDistance) {
            bestDistance = d;
            best = 232 + grey;
        }
    }
    return best;
}

// The two deepest modes work from the colour's RGB value, the lower ones from its reordered bits:
// 1 becomes 4, and 12 becomes 9.
int terminalColour(int colour, ColourDepth depth) {
    colour &= 15;
    // The game counts blue as bit 0 and red as bit 2; the terminal's standard colours the other
    // way round.
    const int standard = ((colour & 4) >> 2) | (colour & 2) | ((colour & 1) << 2) | (colour & 8);
    const Rgb rgb = colourRgb(colour);
    switch (depth) {
        case ColourDepth::direct: {
            const int value = (rgb.red << 16) | (rgb.green << 8) | rgb.blue;
            // Direct-colour entries send values below 8 as palette indices, which a theme may
            // change: keep black just above them.
            return value < 8 ? 0x010101 : value;
        }
        case ColourDepth::cube256:
            return nearestCubeColour(rgb);
        case ColourDepth::sixteen:
            return standard;
        case ColourDepth::eight:
            // The bright bit is lost here; coloured() passes it on as bold, for the foreground
            // only.
            return standard & 7;
        case ColourDepth::none:
            break;
    }
    return 0;
}

namespace {

// 0 (black) to 4 (the lightest colours), by the colour's luminance.
int shadeLevel(int colour) {
    const Rgb rgb = colourRgb(colour);
    // The weights add up to 1000, so the result stays within 0..255. A luminance of 100 passes the
    // bounds 10 and 80 but not 130, which makes level 2.
    const int luminance = (299 * rgb.red + 587 * rgb.green + 114 * rgb.blue) / 1000;
    static constexpr int upperBounds[] = {10, 80, 130, 190};
    int level = 0;
    while (level < 4 && luminance >= upperBounds[level])
        ++level;
    return level;
}

// Both tables are indexed by shadeLevel and need an entry for each of its five levels.
constexpr char32_t blockShades[] = {U' ', U'\u2591', U'\u2592', U'\u2593', U'\u2588'};
constexpr char32_t asciiShades[] = {U' ', U'.', U':', U'+', U'#'};

StyledCell coloured(char32_t character, int foreground, int background, ColourDepth depth) {
    return StyledCell{character, terminalColour(foreground, depth),
                      terminalColour(background, depth),
                      depth == ColourDepth::eight && foreground >= 8};
}

// A picture cell where only one character per colour can be shown.
StyledCell withoutBlocks(unsigned quarters, int foreground, int background, ColourDepth depth) {
    // The colour covering more of the cell wins, and the foreground wins an even split of two
    // quarters.
    const int colour = std::popcount(quarters) >= 2 ? foreground : background;
    if (depth == ColourDepth::none)
        return StyledCell{asciiShades[shadeLevel(colour)], -1, -1, false};
    return coloured(U' ', colour, colour, depth);
}

}  // namespace

StyledCell styleCell(const Cell& cell, ColourDepth depth, bool blockCharacters) {
    if (cell.text) {
        if (depth == ColourDepth::none)
            return StyledCell{cell.character, -1, -1, false};
        return coloured(cell.character, cell.foreground, cell.background, depth);
    }
    unsigned quarters = symbolQuarters(cell.character).value_or(0);
    int foreground = cell.foreground, background = cell.background;
    // These three steps, in this order, bring every cell of a single colour to one form: no
    // quarters, and both colours equal to the one seen. The code below can then test quarters == 0
    // and use the background alone.
    if (quarters == 15)
        background = foreground;
    if (foreground == background)
        quarters = 0;
    if (quarters == 0)
        foreground = background;
    if (!blockCharacters)
        return withoutBlocks(quarters, foreground, background, depth);
    if (depth == ColourDepth::none) {
        // One shade for a cell of one colour; the shape, lit where it is lighter, for two.
        if (quarters == 0)
            return StyledCell{blockShades[shadeLevel(background)], -1, -1, false};
        // Set quarters appear as the lit part, so a darker foreground needs the inverse shape: the
        // upper half, 3, becomes the lower half, 12.
        if (shadeLevel(foreground) < shadeLevel(background))
            quarters = 15 - quarters;
        return StyledCell{quadrantSymbol(quarters), -1, -1, false};
    }
    // Eight colours show a bright colour only in the foreground: put it there.
    if (depth == ColourDepth::eight && background >= 8 && (foreground < 8 || quarters == 0)) {
        // Inverting the shape while swapping the colours leaves the picture the same. A blank in
        // colour 12 becomes a full block with a bold foreground. Two bright colours in one shape
        // are not swapped, since one of them would be in the background either way.
        quarters = 15 - quarters;
        std::swap(foreground, background);
    }
    if (quarters == 0)
        return coloured(U' ', background, background, depth);
    return coloured(quadrantSymbol(quarters), foreground, background, depth);
}

}  // namespace ww::terminal
