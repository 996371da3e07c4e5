#include "backends/terminal/terminal_pixels.h"

#include "backends/terminal/terminal_kitty.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <string_view>

namespace ww::terminal {

namespace {

// 4:3 from 320 x 200 pixels: each one 5 wide and 6 high.
constexpr int aspectWidth = 5, aspectHeight = 6;
// The picture at most 3200 x 2400: larger only costs the terminal more bytes.
constexpr int largestAspectTimes = 2;
// A pixel of a rectangle that lies outside the picture: left as the terminal shows it.
constexpr std::uint8_t outside = 0xff;
constexpr int sixelRows = 6;
// xterm shows no more of a sixel image than 1000 pixels either way (its maxGraphicSize), and
// drops a band of six rows that goes past: larger images go in tiles of whole bands.
constexpr int largestSixelImage = 1000 / sixelRows * sixelRows;

// The cells before a picture centred in this much room, to the nearest whole cell; never more
// than the room, which is a cell at least wherever rounding up could pass it.
int nearestCell(int room, int cell) {
    return (room / 2 + cell / 2) / cell;
}

// The rectangle cut into tiles of at most this many lines and columns.
std::vector<CellRectangle> tiles(const CellRectangle& whole, int lines, int columns) {
    std::vector<CellRectangle> pieces;
    for (int line = 0; line < whole.lines; line += lines) {
        for (int column = 0; column < whole.columns; column += columns) {
            pieces.push_back({whole.line + line, whole.column + column,
                              std::min(lines, whole.lines - line),
                              std::min(columns, whole.columns - column)});
        }
    }
    return pieces;
}

std::string moveTo(int line, int column) {
    return "\033[" + std::to_string(line + 1) + ";" + std::to_string(column + 1) + "H";
}

// The colours of a rectangle of screen pixels, counted from the placement's top left cell.
std::vector<std::uint8_t> screenColours(const Picture& picture, const PixelPlacement& placement,
                                        int x0, int y0, int width, int height) {
    std::vector<std::uint8_t> colours(static_cast<std::size_t>(width) * height, outside);
    const int pictureRight = placement.left + pictureWidth * placement.scaleX;
    const int pictureBottom = placement.top + pictureHeight * placement.scaleY;
    for (int y = 0; y < height; ++y) {
        const int screenY = y0 + y;
        if (screenY < placement.top || screenY >= pictureBottom)
            continue;
        const int pictureY = (screenY - placement.top) / placement.scaleY;
        std::uint8_t* out = &colours[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            const int screenX = x0 + x;
            if (screenX >= placement.left && screenX < pictureRight) {
                out[x] =
                    picture[pixelIndex((screenX - placement.left) / placement.scaleX, pictureY)];
            }
        }
    }
    return colours;
}

// One colour's run of sixels: the character, or the repeat for four and more.
void appendSixels(std::string& out, char sixel, int count) {
    if (count > 3) {
        out += '!' + std::to_string(count) + sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

// Sixel by hand: libchafa 1.12 always picks its own palette by median cut, which merges a rare
// colour (the edit cursor's yellow) with a common one. The game's 16 colours fit the registers.
// The colour register of the terminal's own background, for rows below the picture.
constexpr int backgroundRegister = colourCount;

std::string sixelImage(const std::vector<std::uint8_t>& colours, int width, int height,
                       std::optional<Rgb> background) {
    // P2 = 1: pixels no colour sets keep what is there.
    std::string out = "\033P0;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
    bool used[colourCount + 1] = {};
    for (std::uint8_t colour : colours) {
        if (colour != outside)
            used[colour] = true;
    }
    auto percent = [](int value) { return std::to_string((value * 100 + 127) / 255); };
    for (int colour = 0; colour <= colourCount; ++colour) {
        if (!used[colour])
            continue;
        const Rgb rgb = colour == backgroundRegister ? *background : colourRgb(colour);
        out += "#" + std::to_string(colour) + ";2;" + percent(rgb.red) + ";" + percent(rgb.green) +
               ";" + percent(rgb.blue);
    }
    std::vector<char> sixels(static_cast<std::size_t>(width));
    for (int top = 0; top < height; top += sixelRows) {
        const int rows = std::min(sixelRows, height - top);
        bool firstColour = true;
        for (int colour = 0; colour <= colourCount; ++colour) {
            if (!used[colour])
                continue;
            int last = -1;
            for (int x = 0; x < width; ++x) {
                int bits = 0;
                for (int row = 0; row < rows; ++row) {
                    if (colours[static_cast<std::size_t>(top + row) * width + x] == colour)
                        bits |= 1 << row;
                }
                sixels[static_cast<std::size_t>(x)] = static_cast<char>('?' + bits);
                if (bits != 0)
                    last = x;
            }
            if (last < 0)
                continue;
            out += firstColour ? "#" : "$#";
            out += std::to_string(colour);
            firstColour = false;
            for (int x = 0; x <= last;) {
                int run = 1;
                while (x + run <= last && sixels[static_cast<std::size_t>(x + run)] ==
                                              sixels[static_cast<std::size_t>(x)])
                    ++run;
                appendSixels(out, sixels[static_cast<std::size_t>(x)], run);
                x += run;
            }
        }
        if (top + sixelRows < height)
            out += '-';
    }
    return out + "\033\\";
}

// The lines of cells that make a whole number of sixel bands.
int bandedLines(int cellHeight) {
    return sixelRows / std::gcd(cellHeight, sixelRows);
}

// The changed cells grown to whole bands: as many lines as make a whole number of bands (more
// below, or above where the picture ends), and at the picture's bottom starting on a line from
// which whole bands end with it, where there is one. Inside the picture.
CellRectangle bandedCells(const PixelPlacement& placement, CellRectangle cells) {
    const int height = placement.cell.height, step = bandedLines(height);
    const int pictureBottom = pictureHeight * placement.scaleY;
    cells.lines = std::min((cells.lines + step - 1) / step * step, placement.lines);
    cells.line = std::min(cells.line, placement.lines - cells.lines);
    if (cells.line + cells.lines == placement.lines) {
        for (int line = cells.line; line >= std::max(0, cells.line - step); --line) {
            if ((pictureBottom - line * height) % sixelRows == 0) {
                cells.lines += cells.line - line;
                cells.line = line;
                break;
            }
        }
    }
    return cells;
}

// The changed cells in sixel images, in tiles that xterm shows whole.
// Nothing once stopped says so, between two tiles.
std::optional<std::string> sixelUpdate(const Picture& picture, const PixelPlacement& placement,
                                       const std::vector<CellRectangle>& cells,
                                       std::optional<Rgb> background,
                                       const std::function<bool()>& stopped) {
    const CellPixels cell = placement.cell;
    const int pictureRight = pictureWidth * placement.scaleX;
    const int pictureBottom = pictureHeight * placement.scaleY;
    const int step = bandedLines(cell.height);
    const int tileLines = std::max(1, largestSixelImage / cell.height / step * step);
    std::string bytes;
    for (const CellRectangle& changed : cells) {
        for (const CellRectangle& tile : tiles(bandedCells(placement, changed), tileLines,
                                               std::max(1, largestSixelImage / cell.width))) {
            if (stopped && stopped())
                return std::nullopt;
            // Whole cells of the picture's own pixels in whole bands, every pixel painted: a
            // terminal that paints unpainted pixels its own way (Konsole: black, also the rows
            // of a band that an image's raster cuts short) has none, and one that keeps an
            // image's cells whole (mlterm shows its background in the rest of a cell an image
            // covers in part) has nothing to lose. At the picture's edges the rest of a cell
            // lies outside it.
            const int x = tile.column * cell.width, y = tile.line * cell.height;
            const int width = std::min(tile.columns * cell.width, pictureRight - x);
            int height = std::min(tile.lines * cell.height, pictureBottom - y);
            // A last band that the picture's bottom cuts short, where no line of cells ends
            // whole bands with it, goes on in the terminal's own background where that is known.
            const bool filled = background && height % sixelRows != 0;
            if (filled)
                height += sixelRows - height % sixelRows;
            std::vector<std::uint8_t> colours =
                screenColours(picture, placement, x, y, width, height);
            if (filled)
                std::replace(colours.begin(), colours.end(), outside,
                             static_cast<std::uint8_t>(backgroundRegister));
            bytes += moveTo(placement.line + tile.line, placement.column + tile.column);
            bytes += sixelImage(colours, width, height, background);
        }
    }
    return bytes;
}

// The whole picture as the one kitty image, or the changed cells' part of it painted over.
std::string kittyUpdate(const Picture& picture, const PixelPlacement& placement,
                        const std::vector<CellRectangle>& cells, bool whole) {
    const int scaleX = placement.scaleX, scaleY = placement.scaleY;
    // Whatever image of ours a terminal still holds (even from a game before) goes first.
    if (whole) {
        return kittyDelete() + moveTo(placement.line, placement.column) +
               kittyShow(picture, scaleX, scaleY, placement.left, placement.top);
    }
    const CellPixels cell = placement.cell;
    const int width = pictureWidth * scaleX, height = pictureHeight * scaleY;
    std::string bytes;
    for (const CellRectangle& changed : cells) {
        const int left = std::max(0, changed.column * cell.width - placement.left);
        const int top = std::max(0, changed.line * cell.height - placement.top);
        const int right =
            std::min(width, (changed.column + changed.columns) * cell.width - placement.left);
        const int bottom =
            std::min(height, (changed.line + changed.lines) * cell.height - placement.top);
        if (left < right && top < bottom)
            bytes += kittyEdit(picture, scaleX, scaleY, {left, top, right - left, bottom - top});
    }
    return bytes;
}

}  // namespace

std::optional<PixelProtocol> pixelProtocolFor(GraphicsChoice choice,
                                              const TerminalAnswers& answers) {
    if (choice != GraphicsChoice::automatic && choice != GraphicsChoice::pixels)
        return std::nullopt;
    // Sixel first where both are offered: it is the one xterm, foot and WezTerm share.
    if (answers.sixel)
        return PixelProtocol::sixel;
    if (answers.kitty)
        return PixelProtocol::kitty;
    if (choice == GraphicsChoice::pixels)
        return PixelProtocol::sixel;
    return std::nullopt;
}

bool windowWithinBounds(int lines, int columns, CellPixels cell) {
    if (!cell.known() || cell.width > largestCellPixels || cell.height > largestCellPixels ||
        lines < 1 || columns < 1) {
        return false;
    }
    const long long width = static_cast<long long>(columns) * cell.width;
    const long long height = static_cast<long long>(lines) * cell.height;
    return width <= largestWindowPixels && height <= largestWindowPixels;
}

CellPixels usableCell(CellPixels answered, CellPixels kernel, int lines, int columns) {
    if (windowWithinBounds(lines, columns, answered))
        return answered;
    if (windowWithinBounds(lines, columns, kernel))
        return kernel;
    return {};
}

std::vector<PixelPlacement> picturePlacements(int lines, int columns, CellPixels cell) {
    std::vector<PixelPlacement> placements;
    if (!windowWithinBounds(lines, columns, cell) || lines < 2)
        return placements;
    // Within the bounds these cannot overflow.
    const int width = columns * cell.width, height = (lines - 1) * cell.height;
    auto place = [&](int scaleX, int scaleY) {
        const int pictureRight = pictureWidth * scaleX, pictureBottom = pictureHeight * scaleY;
        PixelPlacement placement{};
        placement.cell = cell;
        placement.scaleX = scaleX;
        placement.scaleY = scaleY;
        // On a cell's corner, so that every image starts where the picture does and paints
        // nothing beside it: centred to the nearest cell.
        placement.line = nearestCell(height - pictureBottom, cell.height);
        placement.column = nearestCell(width - pictureRight, cell.width);
        placement.lines = (pictureBottom + cell.height - 1) / cell.height;
        placement.columns = (pictureRight + cell.width - 1) / cell.width;
        placements.push_back(placement);
    };
    const int times = std::min({width / (pictureWidth * aspectWidth),
                                height / (pictureHeight * aspectHeight), largestAspectTimes});
    for (int t = times; t > 0; --t)
        place(aspectWidth * t, aspectHeight * t);
    int equal = std::min(width / pictureWidth, height / pictureHeight);
    if (times > 0)
        equal = std::min(equal, aspectWidth);
    for (int scale = equal; scale > 0; --scale)
        place(scale, scale);
    return placements;
}

std::optional<PixelPlacement> placePicture(int lines, int columns, CellPixels cell) {
    const std::vector<PixelPlacement> placements = picturePlacements(lines, columns, cell);
    if (placements.empty())
        return std::nullopt;
    return placements.front();
}

std::vector<CellRectangle> changedCells(const PixelPlacement& placement, const Picture& before,
                                        const Picture& now) {
    // For every line of cells, the first and last column that changed.
    std::vector<std::pair<int, int>> changed(static_cast<std::size_t>(placement.lines),
                                             {placement.columns, -1});
    const CellPixels cell = placement.cell;
    for (int y = 0; y < pictureHeight; ++y) {
        const int firstLine = (placement.top + y * placement.scaleY) / cell.height;
        const int lastLine = (placement.top + (y + 1) * placement.scaleY - 1) / cell.height;
        for (int x = 0; x < pictureWidth; ++x) {
            if (before[pixelIndex(x, y)] == now[pixelIndex(x, y)])
                continue;
            const int firstColumn = (placement.left + x * placement.scaleX) / cell.width;
            const int lastColumn = (placement.left + (x + 1) * placement.scaleX - 1) / cell.width;
            for (int line = firstLine; line <= lastLine; ++line) {
                auto& [first, last] = changed[static_cast<std::size_t>(line)];
                first = std::min(first, firstColumn);
                last = std::max(last, lastColumn);
            }
        }
    }
    std::vector<CellRectangle> rectangles;
    for (int line = 0; line < placement.lines; ++line) {
        const auto [first, last] = changed[static_cast<std::size_t>(line)];
        if (last < 0)
            continue;
        CellRectangle* previous = rectangles.empty() ? nullptr : &rectangles.back();
        if (previous != nullptr && previous->line + previous->lines == line) {
            const int right = std::max(previous->column + previous->columns, last + 1);
            previous->column = std::min(previous->column, first);
            previous->columns = right - previous->column;
            ++previous->lines;
        } else {
            rectangles.push_back({line, first, 1, last + 1 - first});
        }
    }
    return rectangles;
}

std::vector<std::string_view> updateParts(std::string_view bytes, std::size_t most) {
    constexpr std::string_view terminator = "\033\\";
    std::vector<std::string_view> parts;
    std::size_t start = 0, end = 0;  // the part so far, ending after a terminator
    while (end < bytes.size()) {
        std::size_t next = bytes.find(terminator, end);
        next = next == std::string_view::npos ? bytes.size() : next + terminator.size();
        if (next - start > most && end > start) {
            parts.push_back(bytes.substr(start, end - start));
            start = end;
        }
        end = next;
    }
    if (end > start)
        parts.push_back(bytes.substr(start, end - start));
    return parts;
}

PixelScreen::PixelScreen(PixelProtocol protocol, std::optional<Rgb> background)
    : protocol_(protocol), background_(background) {}

PixelScreen::~PixelScreen() = default;

void PixelScreen::forget() {
    shown_.reset();
    shownPlacement_.reset();
}

std::string PixelScreen::removeAll() const {
    return protocol_ == PixelProtocol::kitty ? kittyDelete() : "";
}

std::string PixelScreen::update(const Picture& picture, const PixelPlacement& placement,
                                const std::function<bool()>& stopped) {
    const bool whole = !shown_ || shownPlacement_ != placement;
    const std::vector<CellRectangle> cells =
        whole ? std::vector<CellRectangle>{{0, 0, placement.lines, placement.columns}}
              : changedCells(placement, *shown_, picture);
    std::optional<std::string> bytes =
        protocol_ == PixelProtocol::kitty
            ? kittyUpdate(picture, placement, cells, whole)
            : sixelUpdate(picture, placement, cells, background_, stopped);
    if (!bytes) {
        forget();
        return {};
    }
    shown_ = picture;
    shownPlacement_ = placement;
    return *std::move(bytes);
}

}  // namespace ww::terminal
