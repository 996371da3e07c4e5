/*
 * Draws the picture as real pixels by building escape sequences for sixel or kitty images.
 * pixelProtocolFor settles the protocol, and placePicture the scale and the cells covered.
 * PixelScreen::update then compares the new picture with the last one, builds images for the
 * changed rectangles of cells and returns the bytes for the caller to write. Rectangles count
 * cells from the placement's top left, not the terminal's. The object assumes that what it
 * returned has reached the screen, so forget must be called once the screen has lost it.
 */
#include "screen/terminal/terminal_pixels.h"

#include <chafa.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

namespace ww::terminal {

namespace {

// The kitty terminal keeps every image sent; after this many the screen starts afresh.
constexpr int kittyImagesBeforeClear = 200;
// 4:3 from 320 x 200 pixels: each one 5 wide and 6 high.
constexpr int aspectWidth = 5, aspectHeight = 6;
// A pixel of a rectangle that lies outside the picture: left as the terminal shows it.
constexpr std::uint8_t outside = 0xff;
constexpr int sixelRows = 6;
// xterm shows no more of a sixel image than 1000 pixels either way (its maxGraphicSize), and
// drops a band of six rows that goes past: larger images go in tiles of whole bands.
constexpr int largestSixelImage = 1000 / sixelRows * sixelRows;

// The rectangle cut into tiles of at most this many lines and columns.
std::vector<CellRectangle> tiles(const CellRectangle& whole, int lines, int columns) {
    std::vector<CellRectangle> pieces;
    for (int line = 0; line < whole.lines; line += lines) {
        for (int column = 0; column < whole.columns; column += columns) {
            // The last piece in either direction takes what is left: 60 lines cut at 49 give 49
            // and 11.
            pieces.push_back({whole.line + line, whole.column + column,
                              std::min(lines, whole.lines - line),
                              std::min(columns, whole.columns - column)});
        }
    }
    return pieces;
}

// Lines and columns count from 0 here, from 1 in the escape sequence.
std::string moveTo(int line, int column) {
    return "\033[" + std::to_string(line + 1) + ";" + std::to_string(column + 1) + "H";
}

// The colours of a rectangle of screen pixels, counted from the placement's top left cell.
std::vector<std::uint8_t> screenColours(const Picture& picture, const PixelPlacement& placement,
                                        int x0, int y0, int width, int height) {
    // Pixels the loop does not set stay outside: the picture need not end on a cell edge, so the
    // border cells can hold a margin.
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
std::string sixelImage(const std::vector<std::uint8_t>& colours, int width, int height) {
    // P2 = 1: pixels no colour sets keep what is there.
    std::string out = "\033P0;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
    // Indexed by the picture's own values, so these have to be 0..15. Registers are defined just
    // for the colours present.
    bool used[colourCount] = {};
    for (std::uint8_t colour : colours) {
        if (colour != outside)
            used[colour] = true;
    }
    // Sixel colours are percentages; adding 127 rounds to the nearest, so 170 gives 17127 / 255 =
    // 67.
    auto percent = [](int value) { return std::to_string((value * 100 + 127) / 255); };
    for (int colour = 0; colour < colourCount; ++colour) {
        if (!used[colour])
            continue;
        const Rgb rgb = colourRgb(colour);
        out += "#" + std::to_string(colour) + ";2;" + percent(rgb.red) + ";" + percent(rgb.green) +
               ";" + percent(rgb.blue);
    }
    std::vector<char> sixels(static_cast<std::size_t>(width));
    for (int top = 0; top < height; top += sixelRows) {
        const int rows = std::min(sixelRows, height - top);
        bool firstColour = true;
        for (int colour = 0; colour < colourCount; ++colour) {
            if (!used[colour])
                continue;
            // The last column where this colour appears in the band. The empty columns after it
            // are not sent, and a colour absent from the band is skipped.
            int last = -1;
            for (int x = 0; x < width; ++x) {
                int bits = 0;
                for (int row = 0; row < rows; ++row) {
                    if (colours[static_cast<std::size_t>(top + row) * width + x] == colour)
                        bits |= 1 << row;
                }
                // '?' stands for no pixels and '~' for all six. The top row is the lowest bit, so
                // the upper two rows alone give 3 and the character 'B'.
                sixels[static_cast<std::size_t>(x)] = static_cast<char>('?' + bits);
                if (bits != 0)
                    last = x;
            }
            if (last < 0)
                continue;
            // '$' returns to the left edge of the same band, so the next colour is laid over the
            // ones before; the first has nothing to return from.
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

// Releases a libchafa object with its own function.
template <typename T, void (*release)(T*)>
struct Released {
    void operator()(T* object) const { release(object); }
};
using CanvasConfig =
    std::unique_ptr<ChafaCanvasConfig, Released<ChafaCanvasConfig, chafa_canvas_config_unref>>;
using Canvas = std::unique_ptr<ChafaCanvas, Released<ChafaCanvas, chafa_canvas_unref>>;
using TermInfo = std::unique_ptr<ChafaTermInfo, Released<ChafaTermInfo, chafa_term_info_unref>>;

// The kitty image of these colours over this many cells, as libchafa writes it: the pixels go
// as they are, so they come out exact.
std::string kittyImage(const std::vector<std::uint8_t>& colours, int width, int height,
                       CellPixels cell, int columns, int lines) {
    // Starts fully transparent, and outside pixels stay that way.
    std::vector<std::uint8_t> rgba(colours.size() * 4, 0);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (colours[i] == outside)
            continue;
        const Rgb rgb = colourRgb(colours[i]);
        rgba[i * 4] = rgb.red;
        rgba[i * 4 + 1] = rgb.green;
        rgba[i * 4 + 2] = rgb.blue;
        rgba[i * 4 + 3] = 255;
    }
    CanvasConfig config{chafa_canvas_config_new()};
    chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_KITTY);
    // Columns and lines times the cell size equal width and height, so the image needs no
    // rescaling.
    chafa_canvas_config_set_geometry(config.get(), columns, lines);
    chafa_canvas_config_set_cell_geometry(config.get(), cell.width, cell.height);
    chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config.get(), FALSE);
    Canvas canvas{chafa_canvas_new(config.get())};
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), width,
                                 height, width * 4);
    static const TermInfo termInfo{chafa_term_db_get_fallback_info(chafa_term_db_get_default())};
    GString* printed = chafa_canvas_print(canvas.get(), termInfo.get());
    // Copied by length; the GString belongs to the caller of chafa_canvas_print and is freed here.
    std::string bytes(printed->str, printed->len);
    g_string_free(printed, TRUE);
    // Quietly (no answer that would come in as keys), and the cursor stays put.
    constexpr std::string_view start = "\033_Ga=T,";
    if (bytes.starts_with(start))
        bytes.insert(start.size(), "q=2,C=1,");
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
    // Asked for outright, pixels are sent even if the terminal claimed neither protocol; automatic
    // gives up instead.
    if (choice == GraphicsChoice::pixels)
        return PixelProtocol::sixel;
    return std::nullopt;
}

std::optional<PixelPlacement> placePicture(int lines, int columns, CellPixels cell) {
    if (!cell.known() || lines < 2 || columns < 1)
        return std::nullopt;
    // The terminal's last line is kept out of the picture's area, which is why at least two lines
    // are needed.
    const int width = columns * cell.width, height = (lines - 1) * cell.height;
    int scaleX = 0, scaleY = 0;
    // A 4:3 picture needs 1600 x 1200 screen pixels for each step. 200 columns and 61 lines of 10
    // x 20 cells give 2000 x 1200, so times is 1 and a picture pixel becomes 5 x 6.
    if (const int times =
            std::min(width / (pictureWidth * aspectWidth), height / (pictureHeight * aspectHeight));
        times > 0) {
        scaleX = aspectWidth * times;
        scaleY = aspectHeight * times;
    } else {
        // Too small for that: square pixels at the largest whole scale, so the picture comes out
        // wider than 4:3. The scale is 0 when even 320 x 200 does not fit.
        scaleX = scaleY = std::min(width / pictureWidth, height / pictureHeight);
    }
    if (scaleX == 0)
        return std::nullopt;
    const int left = (width - pictureWidth * scaleX) / 2;
    const int top = (height - pictureHeight * scaleY) / 2;
    const int right = left + pictureWidth * scaleX, bottom = top + pictureHeight * scaleY;
    PixelPlacement placement{};
    placement.cell = cell;
    placement.scaleX = scaleX;
    placement.scaleY = scaleY;
    // Cells covered even partly belong to the placement, and left and top become the offset inside
    // the first one. With cells 9 wide, left 85 and right 725 give column 9, 733 / 9 - 9 = 72
    // columns and an offset of 4.
    placement.line = top / cell.height;
    placement.column = left / cell.width;
    placement.lines = (bottom + cell.height - 1) / cell.height - placement.line;
    placement.columns = (right + cell.width - 1) / cell.width - placement.column;
    placement.left = left - placement.column * cell.width;
    placement.top = top - placement.line * cell.height;
    return placement;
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
        // Changed lines that touch join into one box around both, at the price of redrawing
        // unchanged cells: columns 10..12 above 30..31 become 10..31. An unchanged line between
        // them starts a new rectangle.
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

PixelScreen::PixelScreen(PixelProtocol protocol) : protocol_(protocol) {}

PixelScreen::~PixelScreen() = default;

// Makes the next update draw everything. The image count goes too, so that update will not delete
// old kitty images; send removeAll's bytes first if they should go.
void PixelScreen::forget() {
    shown_.reset();
    shownPlacement_.reset();
    imagesSinceClear_ = 0;
}

std::string PixelScreen::removeAll() const {
    // Every placement and the image data behind it.
    return protocol_ == PixelProtocol::kitty ? "\033_Ga=d,d=A,q=2\033\\" : "";
}

std::string PixelScreen::update(const Picture& picture, const PixelPlacement& placement) {
    std::vector<CellRectangle> cells;
    bool whole = !shown_ || shownPlacement_ != placement;
    if (!whole) {
        cells = changedCells(placement, *shown_, picture);
        // With 198 images out, three more would pass 200, so the whole picture is sent once in
        // their place.
        whole = protocol_ == PixelProtocol::kitty &&
                imagesSinceClear_ + static_cast<int>(cells.size()) > kittyImagesBeforeClear;
    }
    std::string bytes;
    if (whole) {
        // The deletion comes ahead of the new image in the bytes, or it would take that one away
        // as well.
        if (imagesSinceClear_ > 0)
            bytes += removeAll();
        imagesSinceClear_ = 0;
        cells = {CellRectangle{0, 0, placement.lines, placement.columns}};
    }
    for (const CellRectangle& changed : cells) {
        const CellPixels cell = placement.cell;
        // The max keeps the step in tiles above 0, where its loops would not end. Cells of 10 x 20
        // give tiles of up to 49 lines and 99 columns; kitty images go uncut.
        const std::vector<CellRectangle> pieces =
            protocol_ == PixelProtocol::sixel
                ? tiles(changed, std::max(1, largestSixelImage / cell.height),
                        std::max(1, largestSixelImage / cell.width))
                : std::vector<CellRectangle>{changed};
        for (const CellRectangle& rectangle : pieces) {
            bytes += moveTo(placement.line + rectangle.line, placement.column + rectangle.column);
            bytes += draw(picture, placement, rectangle);
            ++imagesSinceClear_;
        }
    }
    // Recorded as shown before the caller has written anything: dropping the returned bytes would
    // leave those changes off the screen.
    shown_ = picture;
    shownPlacement_ = placement;
    return bytes;
}

std::string PixelScreen::draw(const Picture& picture, const PixelPlacement& placement,
                              const CellRectangle& cells) const {
    const CellPixels cell = placement.cell;
    // The image covers whole cells, counted from the placement; update has already put the cursor
    // at its corner.
    const int width = cells.columns * cell.width, height = cells.lines * cell.height;
    const std::vector<std::uint8_t> colours = screenColours(
        picture, placement, cells.column * cell.width, cells.line * cell.height, width, height);
    if (protocol_ == PixelProtocol::sixel)
        return sixelImage(colours, width, height);
    return kittyImage(colours, width, height, cell, cells.columns, cells.lines);
}

}  // namespace ww::terminal
