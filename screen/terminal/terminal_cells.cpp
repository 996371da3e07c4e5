/*
 * Works out which character and colours stand for a part of the picture when a terminal draws it
 * as text. The terminal's size picks the layout, the layout gives the origin, and fullCell or
 * compactCell fills the positions from there. Cells hold game colours 0..15; terminalColour turns
 * these into the terminal's own numbers at the depth colourDepthFor found. Nothing is kept between
 * calls.
 */
#include "screen/terminal/terminal_cells.h"

#include <array>
#include <cstdlib>

#include "screen/cp437.h"

namespace ww::terminal {

Layout chooseLayout(int lines, int columns) {
    // Both measures must fit: 80 columns by 24 lines is one line short of compact and counts as
    // too small.
    if (lines >= fullLines && columns >= fullColumns)
        return Layout::full;
    if (lines >= compactLines && columns >= compactColumns)
        return Layout::compact;
    return Layout::tooSmall;
}

Origin layoutOrigin(Layout layout, int lines, int columns) {
    switch (layout) {
        case Layout::full:
            // The division rounds down, so an odd spare line or column ends up below or to the
            // right.
            return {(lines - fullLines) / 2, (columns - fullColumns) / 2};
        case Layout::compact:
            return {(lines - compactLines) / 2, (columns - compactColumns) / 2};
        case Layout::tooSmall:
            break;
    }
    return {0, 0};
}

namespace {

// Two colours one above the other; a blank where they are the same keeps copied text clean.
Cell halves(std::uint8_t upper, std::uint8_t lower) {
    if (upper == lower)
        return Cell{U' ', upper, lower};
    return Cell{upperHalfBlock, upper, lower};
}

}  // namespace

Cell fullCell(const Picture& picture, int line, int column) {
    return halves(picture[pixelIndex(column, 2 * line)], picture[pixelIndex(column, 2 * line + 1)]);
}

Cell compactCell(const Picture& picture, const TextMap& text, int row, int column) {
    // cellIndex counts from 1, row and column here from 0. Text wins over the pixels beneath it
    // and is drawn in colour 15 on 0, whatever colours the picture has there.
    const std::uint8_t code = text[cellIndex(row + 1, column + 1)];
    if (code != noText)
        return Cell{cp437ToUnicode(code), 15, 0};
    const int x = column * cellSize, y = row * cellSize;
    return halves(mainColour(picture, x, y, cellSize, cellSize / 2),
                  mainColour(picture, x, y + cellSize / 2, cellSize, cellSize / 2));
}

std::uint8_t mainColour(const Picture& picture, int x, int y, int width, int height) {
    std::array<int, colourCount> counts{};
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            // The mask keeps the index inside counts.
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
    // A direct-colour terminal that reports fewer than 2^24 colours is judged by its count alone.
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

int distance(Rgb a, int red, int green, int blue) {
    const int dr = a.red - red, dg = a.green - green, db = a.blue - blue;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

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
    // The channels can be matched separately because the squared distance is a sum over them.
    const int r = nearestLevel(rgb.red), g = nearestLevel(rgb.green), b = nearestLevel(rgb.blue);
    int best = 16 + 36 * r + 6 * g + b;
    int bestDistance = distance(rgb, levels[r], levels[g], levels[b]);
    for (int grey = 0; grey < 24; ++grey) {
        const int level = 8 + 10 * grey;
        const int d = distance(rgb, level, level, level);
        // A grey must be strictly nearer to replace the cube entry. For 85, 85, 85 the cube offers
        // 95s at distance 300 and the ramp 88s at distance 27, so the answer is 232 + 8 = 240.
        if (d < bestDistance) {
            bestDistance = d;
            best = 232 + grey;
        }
    }
    return best;
}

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
            // Drops the bright bit: game colour 12 is 9 among the sixteen and 1 here.
            return standard & 7;
        case ColourDepth::none:
            break;
    }
    return 0;
}

}  // namespace ww::terminal
