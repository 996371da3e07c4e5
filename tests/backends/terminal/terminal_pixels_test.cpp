// The picture in pixels: the choice of protocol, where the picture goes, which cells are sent
// again, and the bytes themselves, painted by a small sixel and kitty reader onto a screen of
// pixels and compared with the picture.

#include "backends/terminal/terminal_pixels.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "backends/terminal/terminal_kitty.h"

namespace ww::terminal {
namespace {

TEST(TerminalPixels, TheChoiceIsReadAsWritten) {
    EXPECT_EQ(parseGraphicsChoice("auto"), GraphicsChoice::automatic);
    EXPECT_EQ(parseGraphicsChoice("pixels"), GraphicsChoice::pixels);
    EXPECT_EQ(parseGraphicsChoice("blocks"), GraphicsChoice::blocks);
    EXPECT_EQ(parseGraphicsChoice("text"), GraphicsChoice::text);
    // The words are matched exactly, with no folding of case and no trimming. An empty word is no
    // choice here; it is graphicsChoiceFrom that reads an empty variable as automatic.
    for (const char* wrong : {"", "Auto", "sixel", "pixels "})
        EXPECT_EQ(parseGraphicsChoice(wrong), std::nullopt) << wrong;
}

TEST(TerminalPixels, TheProtocolFollowsTheAnswersAndTheChoice) {
    // The second flag stands for sixel and the third for kitty. silent leaves every member at its
    // default, as for a terminal that answered nothing.
    const TerminalAnswers neither{true, false, false, {}, {}}, sixel{true, true, false, {}, {}},
        kitty{true, false, true, {}, {}}, both{true, true, true, {}, {}}, silent{};
    struct Case {
        GraphicsChoice choice;
        TerminalAnswers answers;
        std::optional<PixelProtocol> expected;
    };
    using enum GraphicsChoice;
    // Sixel goes before kitty when the terminal offers both. Asking for pixels outright forces
    // sixel even where neither was answered, while automatic then draws no pixels. Blocks and text
    // never take a protocol, whatever the terminal can do.
    const std::vector<Case> cases{
        {automatic, sixel, PixelProtocol::sixel},
        {automatic, kitty, PixelProtocol::kitty},
        {automatic, both, PixelProtocol::sixel},
        {automatic, neither, std::nullopt},
        {automatic, silent, std::nullopt},
        {pixels, neither, PixelProtocol::sixel},
        {pixels, kitty, PixelProtocol::kitty},
        {blocks, sixel, std::nullopt},
        {text, both, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixelProtocolFor(c.choice, c.answers), c.expected)
            << static_cast<int>(c.choice) << " " << c.answers.sixel << c.answers.kitty;
    }
}

TEST(TerminalPixels, ThePictureIsScaledByWholePixelsAtFourToThreeWhereItFitsAndCentred) {
    struct Case {
        int lines, columns;
        CellPixels cell;
        PixelPlacement expected;
    };
    // After the cell and the two scales come line, column, lines and columns, counted in cells.
    // Cells that are only partly covered count whole: 320 pixels in cells 6 wide are 53.3, so 54
    // columns, and 200 pixels in cells 13 high are 15.4, so 16 lines.
    const std::vector<Case> cases{
        // 1000 x 780 pixels above the last line: 3 x 3, 960 x 600, centred from (20, 90), on
        // the nearest cell's corner (20, 100).
        {40, 100, {10, 20}, {{10, 20}, 3, 3, 5, 2, 30, 96, 0, 0}},
        // 1920 x 1470: 5 x 6, 1600 x 1200 from (160, 150), not (160, 135).
        {50, 120, {16, 30}, {{16, 30}, 5, 6, 5, 10, 40, 100, 0, 0}},
        // 3200 x 2670: 10 x 12, 3200 x 2400 from (0, 150).
        {90, 400, {8, 30}, {{8, 30}, 10, 12, 5, 0, 80, 400, 0, 0}},
        // 480 x 312: 1 x 1, 320 x 200 from (78, 52), cells that the picture's far edges cut.
        {25, 80, {6, 13}, {{6, 13}, 1, 1, 4, 13, 16, 54, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.lines));
        const auto placement = placePicture(c.lines, c.columns, c.cell);
        ASSERT_TRUE(placement);
        EXPECT_EQ(*placement, c.expected);
        EXPECT_LT(placement->line + placement->lines, c.lines) << "the last line stays free";
    }
    EXPECT_EQ(placePicture(25, 40, {6, 13}), std::nullopt) << "240 pixels are too narrow";
    // The last line is not for the picture: 15 lines of 13 are 195 pixels, short of the 200
    // needed, though all 16 lines would have been 208.
    EXPECT_EQ(placePicture(16, 80, {6, 13}), std::nullopt) << "195 pixels are too low";
    EXPECT_EQ(placePicture(40, 100, {}), std::nullopt) << "the cell size is unknown";
}

// For room beside the picture: every whole scale from the largest down to 1 x 1, each centred.
TEST(TerminalPixels, EverySmallerScaleFollowsTheLargest) {
    struct Case {
        int lines, columns;
        CellPixels cell;
        std::vector<std::pair<int, int>> scales;
    };
    // 5 x 6 and 10 x 12 make the picture exactly 4 to 3, with 1600 x 1200 and 3200 x 2400 pixels;
    // equal scales leave it at 320 to 200. Between 10 x 12 and 5 x 6 no other scale is offered,
    // though 9 x 9 would fit the third window with 2880 x 1800.
    const std::vector<Case> cases{
        {40, 100, {10, 20}, {{3, 3}, {2, 2}, {1, 1}}},
        {50, 120, {16, 30}, {{5, 6}, {5, 5}, {4, 4}, {3, 3}, {2, 2}, {1, 1}}},
        {90, 400, {8, 30}, {{10, 12}, {5, 6}, {5, 5}, {4, 4}, {3, 3}, {2, 2}, {1, 1}}},
        {25, 80, {6, 13}, {{1, 1}}},
        {25, 40, {6, 13}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.lines));
        std::vector<std::pair<int, int>> scales;
        for (const PixelPlacement& placement : picturePlacements(c.lines, c.columns, c.cell)) {
            scales.emplace_back(placement.scaleX, placement.scaleY);
            // The room is what the picture leaves free on both sides together, so it is compared
            // with twice the left margin, which also avoids halving an odd number. In 80 columns
            // of 6 the room is 160 and column 13 gives 156: 4 off, within the one cell that
            // rounding to a cell's corner may cost.
            const int room = c.columns * c.cell.width - pictureWidth * placement.scaleX;
            EXPECT_LE(std::abs(2 * placement.column * c.cell.width - room), c.cell.width)
                << "not centred at " << placement.scaleX;
        }
        EXPECT_EQ(scales, c.scales);
        // front needs a list that is not empty. The first placement has to be the very one
        // placePicture picks, so both ways of asking agree on the largest scale.
        if (!scales.empty()) {
            EXPECT_EQ(picturePlacements(c.lines, c.columns, c.cell).front(),
                      *placePicture(c.lines, c.columns, c.cell));
        }
    }
}

TEST(TerminalPixels, SizesBeyondARealScreenPlaceNoPicture) {
    struct Case {
        const char* what;
        int lines, columns;
        CellPixels cell;
        bool placed;
    };
    // A window may be 16384 pixels either way, as 32 cells of 512 are, and a cell 512. The last
    // sizes are there for the arithmetic: 2147483647 columns of 512 pixels do not fit an int, so
    // the bounds have to hold before such a product is used. Zero and negative sizes are refused
    // too.
    const std::vector<Case> cases{
        {"an ordinary terminal", 25, 80, {6, 13}, true},
        {"the largest window", 32, 32, {512, 512}, true},
        {"one pixel too wide", 25, 16385, {1, 13}, false},
        {"one pixel too high", 16385, 80, {6, 1}, false},
        {"cells too large", 25, 80, {513, 13}, false},
        {"cells of 4000", 25, 80, {4000, 4000}, false},
        {"cells of 20000", 25, 80, {20000, 20000}, false},
        {"cells of the largest int", 25, 80, {2147483647, 2147483647}, false},
        {"more columns than an int holds pixels", 25, 2147483647, {512, 13}, false},
        {"negative cells", 25, 80, {-6, -13}, false},
        {"no lines", 0, 80, {6, 13}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto placement = placePicture(c.lines, c.columns, c.cell);
        EXPECT_EQ(placement.has_value(), c.placed);
        // The windows within bounds in this table are also large enough for the picture, so both
        // functions have to give the same answer in each row.
        EXPECT_EQ(windowWithinBounds(c.lines, c.columns, c.cell), c.placed);
    }
    // The largest window holds the picture no larger than 3200 x 2400.
    const PixelPlacement largest = *placePicture(32, 32, {512, 512});
    // At 16384 pixels across, a scale of 51 would still fit, so it is the cap on the scale and not
    // the window that decides here.
    EXPECT_EQ(largest.scaleX, 10);
    EXPECT_EQ(largest.scaleY, 12);
}

TEST(TerminalPixels, TheAnsweredCellUnlessItIsBeyondARealScreen) {
    struct Case {
        const char* what;
        CellPixels answered, kernel, chosen;
    };
    // The terminal's own answer goes before the kernel's size, but only if the whole window stays
    // within bounds with it. Cells of 300 x 300 are fine by themselves, yet 60 of them make 18000
    // pixels and 100 make 30000, both beyond 16384. With neither usable the cell stays empty,
    // which placePicture takes as unknown.
    const std::vector<Case> cases{
        {"the answer", {10, 20}, {8, 16}, {10, 20}},
        {"no answer", {}, {8, 16}, {8, 16}},
        {"an answer too large", {4000, 4000}, {8, 16}, {8, 16}},
        {"a window too large by the answer", {300, 300}, {8, 16}, {8, 16}},
        {"neither", {4000, 4000}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(usableCell(c.answered, c.kernel, 60, 100), c.chosen);
    }
}

Picture emptyPicture() {
    Picture picture{};
    picture.fill(1);
    return picture;
}

TEST(TerminalPixels, OnlyTheCellsThatShowAChangedPixelAreSentAgain) {
    // 3 x 3 in cells of 10 x 20, from the corner of a cell.
    const PixelPlacement placement = *placePicture(40, 100, {10, 20});
    const Picture before = emptyPicture();
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pixels;
        std::vector<CellRectangle> expected;
    };
    const std::vector<Case> cases{
        {"nothing", {}, {}},
        {"the first pixel", {{0, 0}}, {{0, 0, 1, 1}}},
        // Screen rows 18..20 of pixel row 6 fall into two lines of cells.
        {"a pixel across two lines", {{5, 6}}, {{0, 1, 2, 1}}},
        {"a character cell", {{8, 8}, {15, 15}}, {{1, 2, 2, 3}}},
        {"two places far apart", {{0, 0}, {319, 199}}, {{0, 0, 1, 1}, {29, 95, 1, 1}}},
        // Neighbouring lines become one rectangle wide enough for both.
        {"a diagonal", {{0, 4}, {100, 10}}, {{0, 0, 2, 31}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture now = before;
        for (auto [x, y] : c.pixels)
            now[pixelIndex(x, y)] = 14;
        EXPECT_EQ(changedCells(placement, before, now), c.expected);
    }
}

// ---- A terminal of pixels that paints what the bytes say ----------------------------------

constexpr Rgb around{0x12, 0x34, 0x56};  // no colour of the game's

bool same(Rgb a, Rgb b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Each character adds 6 bits and a byte is taken off as soon as 8 are there. For "QQ==", Q is 16,
// so the two make 16 * 64 + 16 = 1040 in 12 bits; shifted right by 4 that is 65, the letter A. The
// 4 bits left over at the padding are dropped. The text may hold only characters of the alphabet
// and the padding.
std::vector<std::uint8_t> fromBase64(std::string_view text) {
    const std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> bytes;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=')
            break;
        bits = bits << 6 | static_cast<unsigned>(alphabet.find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return bytes;
}

// A PNG read by libpng, in 8-bit RGB.
struct DecodedPng {
    // Both stay 0 unless the PNG was read to its end, so a width of 0 tells the caller to look at
    // error.
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    std::string error;
};

DecodedPng decodePng(const std::vector<std::uint8_t>& data) {
    png_image image{};
    // libpng refuses an image structure whose version was not set by the caller.
    image.version = PNG_IMAGE_VERSION;
    DecodedPng decoded;
    if (png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        // The format has to be chosen between the two reading steps: PNG_IMAGE_SIZE below works
        // out the buffer from it, and the second step converts palette pixels to it.
        image.format = PNG_FORMAT_RGB;
        decoded.rgb.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) {
            decoded.width = static_cast<int>(image.width);
            decoded.height = static_cast<int>(image.height);
        }
    }
    decoded.error = image.message;
    png_image_free(&image);
    return decoded;
}

// A screen of pixels that keeps its contents from one write to the next, as a real terminal does.
// That is what shows whether an update sent too little, or touched cells it should have left. It
// starts in the around colour, so a spot nobody painted stands out. Faults that leave no visible
// trace are counted in the public members, which the tests read afterwards.
class PixelTerminal {
  public:
    PixelTerminal(int lines, int columns, CellPixels cell)
        : cell_(cell),
          width_(columns * cell.width),
          height_(lines * cell.height),
          pixels_(static_cast<std::size_t>(width_) * height_, around) {}

    // Takes one whole update at a time: nothing is kept of a sequence cut off at the end of the
    // bytes. Images go where the last cursor move left the cursor, so the order of the sequences
    // matters.
    void write(std::string_view bytes) {
        while (!bytes.empty()) {
            if (bytes.starts_with("\033[")) {
                // Either a cursor move ending in H or a mode being set, ending in h. The second
                // kind is passed over, as it paints nothing.
                const std::size_t end = bytes.find_first_of("Hh", 2);
                const std::string_view sequence = bytes.substr(2, end - 2);
                if (bytes[end] == 'H') {
                    const std::size_t semicolon = sequence.find(';');
                    line_ = std::atoi(std::string(sequence.substr(0, semicolon)).c_str()) - 1;
                    column_ = std::atoi(std::string(sequence.substr(semicolon + 1)).c_str()) - 1;
                }
                bytes.remove_prefix(end + 1);
            } else if (bytes.starts_with("\033P")) {
                const std::size_t end = bytes.find("\033\\");
                sixel(bytes.substr(bytes.find('q') + 1, end - bytes.find('q') - 1));
                bytes.remove_prefix(end + 2);
            } else if (bytes.starts_with("\033_G")) {
                const std::size_t end = bytes.find("\033\\");
                kitty(bytes.substr(3, end - 3));
                bytes.remove_prefix(end + 2);
            } else {
                // Whatever is not one of the three known kinds would show up as text in the middle
                // of the picture, so the reading stops there.
                ADD_FAILURE() << "unexpected byte " << static_cast<int>(bytes.front());
                return;
            }
        }
    }

    // Gives a reference so that a test can also set a pixel by hand and see whether the next
    // update overwrites it. The caller keeps x and y on the screen.
    Rgb& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    // The first screen pixel that does not show what the placement puts there, as "x,y".
    std::string firstDifference(const Picture& picture, const PixelPlacement& placement) {
        const int left = placement.column * cell_.width + placement.left;
        const int top = placement.line * cell_.height + placement.top;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const int px = x - left, py = y - top;
                // Looks at the whole screen and not just the picture, so a stray pixel beside it
                // is found as well. Inside, dividing by the scale finds the picture's pixel: at 3
                // x 3 the offsets 957 to 959 all belong to column 319.
                const bool inside = px >= 0 && py >= 0 && px < pictureWidth * placement.scaleX &&
                                    py < pictureHeight * placement.scaleY;
                const Rgb want =
                    inside ? colourRgb(
                                 picture[pixelIndex(px / placement.scaleX, py / placement.scaleY)])
                           : around;
                if (!close(at(x, y), want))
                    return std::to_string(x) + "," + std::to_string(y);
            }
        }
        return "";
    }

  private:
    // Sixel colours come in percent: two steps of 255 either way are as near as they get.
    static bool close(Rgb a, Rgb b) {
        return std::abs(a.red - b.red) <= 2 && std::abs(a.green - b.green) <= 2 &&
               std::abs(a.blue - b.blue) <= 2;
    }

    // Whether the percentages are the game colour's, each to the nearest percent (as near as
    // sixel gets).
    static bool nearestPercents(const int (&percent)[3], Rgb rgb) {
        const int channels[3] = {rgb.red, rgb.green, rgb.blue};
        for (int i = 0; i < 3; ++i) {
            // Half a percent of 255 without fractions. For a channel of 170, 67 percent is off by
            // 17085 - 17000 = 85, doubled 170, and passes; 66 percent is off by 170, doubled 340,
            // and fails.
            if (std::abs(percent[i] * 255 - channels[i] * 100) * 2 > 255)
                return false;
        }
        return true;
    }

    // Reads digits from the front and moves the caller's view past them, leaving the character
    // that ended the number. Without a digit the result is 0.
    static int number(std::string_view& data) {
        int value = 0;
        while (!data.empty() && data.front() >= '0' && data.front() <= '9') {
            value = value * 10 + (data.front() - '0');
            data.remove_prefix(1);
        }
        return value;
    }

    // A pixel beyond the screen is counted instead of stored, so a wrong position becomes a failed
    // expectation and not a write past the vector.
    void paint(int x, int y, Rgb rgb) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            at(x, y) = rgb;
        else
            ++outside_;
    }

    // One sixel image, painted where the cursor stands, and checked as a strict terminal would
    // show it: every pixel of its raster painted (a terminal may paint any pixel left out, in
    // black), no bit set outside it, every colour defined in the image itself as one of the
    // game's 16 exactly.
    void sixel(std::string_view data) {
        // The registers start empty for each image. A colour defined in an earlier image does not
        // count, so an image that relies on it shows up in undefinedColours_.
        std::vector<Rgb> registers(256);
        std::vector<bool> defined(256);
        Rgb colour{};
        bool selected = false;
        const int left = column_ * cell_.width, top = line_ * cell_.height;
        int x = 0, band = 0, rasterWidth = 0, rasterHeight = 0;
        std::vector<bool> painted;
        while (!data.empty()) {
            const char c = data.front();
            data.remove_prefix(1);
            int repeat = 1;
            // The raster attributes are four numbers: the first two give the shape of a pixel, the
            // last two the width and height. Only the size is used. It has to come before the
            // pixel data, as painted is laid out from it and a bit set earlier would lie beyond a
            // raster of 0 x 0.
            if (c == '"') {
                int size[4];
                for (int& value : size) {
                    value = number(data);
                    if (!data.empty() && data.front() == ';')
                        data.remove_prefix(1);
                }
                largestImage_ = std::max({largestImage_, size[2], size[3]});
                rasterWidth = size[2];
                rasterHeight = size[3];
                painted.assign(static_cast<std::size_t>(rasterWidth) * rasterHeight, false);
                images_.push_back({left, top, rasterWidth, rasterHeight});
                continue;
            }
            if (c == '#') {
                const int index = number(data);
                if (data.starts_with(";2;")) {
                    data.remove_prefix(3);
                    int percent[3];
                    for (int& p : percent) {
                        p = number(data);
                        if (!data.empty() && data.front() == ';')
                            data.remove_prefix(1);
                    }
                    auto byte = [](int p) {
                        // Rounds to the nearest of the 256 steps: 67 percent gives (17085 + 50) /
                        // 100 = 171. For a channel of 170 that is 1 off, which is why close allows
                        // a small difference.
                        return static_cast<std::uint8_t>((p * 255 + 50) / 100);
                    };
                    registers[index] = {byte(percent[0]), byte(percent[1]), byte(percent[2])};
                    defined[index] = true;
                    // The register after the game's is the terminal's own background.
                    const Rgb wanted = index == colourCount ? around : colourRgb(index);
                    if (index > colourCount || !nearestPercents(percent, wanted))
                        ++inexactColours_;
                    // Defining a register does not select it in this reader: the image has to name
                    // the colour again, without numbers after it, before it paints with it.
                    continue;
                }
                if (!defined[index])
                    ++undefinedColours_;
                colour = registers[index];
                selected = true;
                continue;
            }
            // Goes back to the left edge of the same band, so that the next colour can fill in the
            // pixels the one before left open.
            if (c == '$') {
                x = 0;
                continue;
            }
            if (c == '-') {
                x = 0;
                ++band;
                continue;
            }
            char bits = c;
            // A count and then the character it repeats: !5~ is five columns with all six pixels
            // set.
            if (c == '!') {
                repeat = number(data);
                bits = data.front();
                data.remove_prefix(1);
            }
            if (!selected)
                ++undefinedColours_;
            for (int i = 0; i < repeat; ++i, ++x) {
                for (int bit = 0; bit < 6; ++bit) {
                    // The character less 63 holds six pixels of one column, the lowest bit on top:
                    // ? sets none, ~ sets all six, and B, 66 - 63 = 3, sets the upper two. A pixel
                    // whose bit is clear is left as it is, so another colour has to paint it.
                    if (((bits - 63) >> bit & 1) == 0)
                        continue;
                    const int y = band * 6 + bit;
                    // Counted and left unpainted: such a bit has no place in painted, which is
                    // only as large as the raster.
                    if (x >= rasterWidth || y >= rasterHeight) {
                        ++beyondRaster_;
                        continue;
                    }
                    painted[static_cast<std::size_t>(y) * rasterWidth + x] = true;
                    paint(left + x, top + y, colour);
                }
            }
        }
        unpainted_ += std::count(painted.begin(), painted.end(), false);
    }

    // One escape sequence of the kitty graphics protocol, checked as kitty reads it; the data
    // of a command in chunks is taken at its last chunk.
    void kitty(std::string_view sequence) {
        // The part before the semicolon is a list of key=value pairs, the part after it base64. A
        // command without data may lack the semicolon, and the bounds taken with min here and
        // below then leave the data empty.
        const std::size_t semicolon = std::min(sequence.find(';'), sequence.size());
        std::map<std::string, std::string> keys;
        for (std::string_view control = sequence.substr(0, semicolon); !control.empty();) {
            const std::size_t comma = std::min(control.find(','), control.size());
            const std::string_view pair = control.substr(0, comma);
            const std::size_t equals = pair.find('=');
            keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
            control.remove_prefix(std::min(comma + 1, control.size()));
        }
        const std::string_view data = sequence.substr(std::min(semicolon + 1, sequence.size()));
        EXPECT_EQ(keys["q"], "2") << "an answer would come in as keys";
        EXPECT_LE(data.size(), 4096u) << "a chunk larger than the protocol allows";
        if (!chunked_.empty()) {
            EXPECT_EQ(keys.size(), 2u) << "a later chunk carries only m and q";
            // insert keeps keys that are there already, so this chunk's own m and q stand and only
            // the first chunk's other keys are added. Without them the last chunk would not say
            // what the command is.
            keys.insert(chunked_.begin(), chunked_.end());
        } else {
            payload_.clear();
        }
        // Each chunk is decoded by itself, and no bits are carried into the next. That works only
        // while a chunk that is not the last holds a multiple of 4 characters, which is checked
        // below.
        const std::vector<std::uint8_t> bytes = fromBase64(data);
        payload_.insert(payload_.end(), bytes.begin(), bytes.end());
        if (keys["m"] == "1") {
            EXPECT_EQ(data.size() % 4, 0u) << "a chunk that is not the last is whole base64";
            chunked_ = keys;
            // The m of an earlier chunk must not be handed on, as each chunk has to say for itself
            // whether more follows.
            chunked_.erase("m");
            return;
        }
        chunked_.clear();
        EXPECT_EQ(keys["i"], std::to_string(kittyImageId));
        ++kittyCommands_;
        if (keys["a"] == "d") {
            EXPECT_EQ(keys["d"], "I") << "the image's data goes with it";
            // Without pixels the old image's rectangle goes back to the around colour. A width of
            // 0 afterwards means that no image is held, which a new one checks before it is
            // placed.
            paintImage(0, 0, imageWidth_, imageHeight_, nullptr);
            imageWidth_ = imageHeight_ = 0;
            return;
        }
        ASSERT_EQ(keys["f"], "100");
        const DecodedPng decoded = decodePng(payload_);
        const std::vector<std::uint8_t>& rgb = decoded.rgb;
        const int width = decoded.width, height = decoded.height;
        // Each fatal assertion leaves the function at once, so a broken PNG is never painted from
        // a buffer that was not filled.
        ASSERT_GT(width, 0) << decoded.error;
        if (keys["a"] == "T") {
            EXPECT_EQ(imageWidth_, 0) << "a second image while the first is held";
            EXPECT_EQ(keys["C"], "1") << "the cursor must stay";
            // The cursor gives the cell, X and Y the pixels into it, which is why both have to be
            // smaller than the cell.
            imageLeft_ = column_ * cell_.width + std::stoi(keys["X"]);
            imageTop_ = line_ * cell_.height + std::stoi(keys["Y"]);
            EXPECT_LT(std::stoi(keys["X"]), cell_.width);
            EXPECT_LT(std::stoi(keys["Y"]), cell_.height);
            imageWidth_ = width;
            imageHeight_ = height;
            paintImage(0, 0, width, height, rgb.data());
        } else {
            ASSERT_EQ(keys["a"], "f");
            EXPECT_EQ(keys["r"], "1") << "frame 1 is edited in place";
            // An edit's place counts from the image's own corner, not from the cursor, and has to
            // lie wholly inside the image sent before.
            const int x = std::stoi(keys["x"]), y = std::stoi(keys["y"]);
            EXPECT_TRUE(x >= 0 && y >= 0 && x + width <= imageWidth_ && y + height <= imageHeight_)
                << "an edit beyond the image";
            paintImage(x, y, width, height, rgb.data());
        }
    }

    // Paints a rectangle of the image, at its place on the screen; without pixels, takes it
    // away.
    void paintImage(int x0, int y0, int width, int height, const std::uint8_t* rgb) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = rgb + (static_cast<std::size_t>(y) * width + x) * 3;
                paint(imageLeft_ + x0 + x, imageTop_ + y0 + y,
                      rgb != nullptr ? Rgb{p[0], p[1], p[2]} : around);
            }
        }
    }

    CellPixels cell_;
    // These stand before pixels_ because members are set up in the order of their declaration, and
    // the constructor sizes pixels_ from the two.
    int width_, height_;
    std::vector<Rgb> pixels_;
    int line_ = 0, column_ = 0;
    std::map<std::string, std::string> chunked_;  // the keys of a command still in chunks
    // The decoded bytes of the command being read, gathered over its chunks and cleared when the
    // first chunk of the next command arrives.
    std::vector<std::uint8_t> payload_;
    int imageLeft_ = 0, imageTop_ = 0, imageWidth_ = 0, imageHeight_ = 0;

  public:
    struct Image {
        int left, top, width, height;  // in screen pixels
    };
    std::vector<Image> images_;  // every sixel image, where it went
    long unpainted_ = 0;         // pixels of a sixel image's raster that no colour painted
    int beyondRaster_ = 0;       // sixels set outside their image's raster
    int undefinedColours_ = 0;   // sixels in a colour the image had not defined
    int inexactColours_ = 0;     // colour registers that are not the game's colour exactly
    int outside_ = 0;            // pixels painted beyond the screen
    int kittyCommands_ = 0;      // whole kitty commands read
    int largestImage_ = 0;       // the widest or highest sixel image, in pixels
};

// A picture like the game's: mostly one colour, thin lines that a blurring scale would smear,
// every colour in a corner, and a rare one (the edit cursor's yellow) that a palette chosen
// from the picture would lose.
Picture testPicture() {
    Picture picture{};
    picture.fill(1);
    // Bands of 7 x 5 pixels whose colour goes up by one to the right and downwards. 112 columns
    // are 16 bands, enough for the game's 16 colours, and the widths and heights match no cell or
    // sixel band, so edges fall inside both.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 112; ++x)
            picture[pixelIndex(x, y)] = static_cast<std::uint8_t>((x / 7 + y / 5) % colourCount);
    }
    for (int x = 0; x < pictureWidth; ++x)
        picture[pixelIndex(x, 100)] = 15;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < cellSize; ++x)
            picture[pixelIndex(312 + x, 28 + y)] = 14;
    }
    return picture;
}

// A typed character: one cell of the text grid inverted.
void typeCharacter(Picture& picture) {
    // Flipping all four bits gives the opposite colour, 1 becoming 14 and 15 becoming 0, so each
    // pixel of the cell is sure to change. The rows 96 and on also cross the line drawn at row
    // 100.
    for (int y = 0; y < cellSize; ++y) {
        for (int x = 0; x < cellSize; ++x)
            picture[pixelIndex(160 + x, 96 + y)] ^= 15;
    }
}

struct Terminal {
    const char* what;
    int lines, columns;
    CellPixels cell;
};

TEST(TerminalPixels, TheBytesShowThePicturePixelForPixelAndThenOnlyWhatChanged) {
    const std::vector<Terminal> terminals{
        {"xterm 100 x 40 with 10 x 20 cells", 40, 100, {10, 20}},
        {"cells of 6 x 13 that the picture cuts", 25, 80, {6, 13}},
        {"5 x 6 in cells of 16 x 30", 50, 120, {16, 30}},
    };
    for (PixelProtocol protocol : {PixelProtocol::sixel, PixelProtocol::kitty}) {
        for (const Terminal& t : terminals) {
            SCOPED_TRACE(std::string(protocol == PixelProtocol::sixel ? "sixel " : "kitty ") +
                         t.what);
            const PixelPlacement placement = *placePicture(t.lines, t.columns, t.cell);
            PixelTerminal terminal(t.lines, t.columns, t.cell);
            PixelScreen screen(protocol);
            Picture picture = testPicture();
            terminal.write(screen.update(picture, placement));
            EXPECT_EQ(terminal.firstDifference(picture, placement), "");
            EXPECT_EQ(terminal.outside_, 0);
            EXPECT_LE(terminal.largestImage_, 1000) << "xterm shows no more";

            // A typed character: one cell of the text grid changes. A mark on the screen far
            // from it must stay: nothing else is sent again.
            Rgb& mark = terminal.at(placement.column * t.cell.width + placement.left,
                                    placement.line * t.cell.height + placement.top);
            mark = around;
            typeCharacter(picture);
            terminal.write(screen.update(picture, placement));
            EXPECT_TRUE(same(mark, around)) << "cells that did not change were sent again";
            // The spoilt pixel gets its colour back by hand, or the comparison of the whole screen
            // would stop at it.
            mark = colourRgb(picture[0]);
            EXPECT_EQ(terminal.firstDifference(picture, placement), "");

            EXPECT_EQ(screen.update(picture, placement), "") << "nothing changed";
            // After this the screen counts as unknown and the unchanged picture has to go out
            // whole again. With kitty the old image has to be deleted first, as the reader here
            // accepts no second image while one is held.
            screen.forget();
            terminal.write(screen.update(picture, placement));
            EXPECT_EQ(terminal.firstDifference(picture, placement), "");
            EXPECT_EQ(terminal.outside_, 0);
        }
    }
}

// Every sixel image paints its raster whole, only inside the picture, in whole cells but at the
// picture's edges: for the picture drawn whole and then changed at its corners, its edges and
// in the middle, in cells of a height that 6 divides and of one it does not, at 1 x 1, at 4 x 4
// and at 5 x 6 in tiles.
TEST(TerminalPixels, EverySixelImageIsPaintedWholeInWholeCellsOfThePicture) {
    // Cells 18 and 12 high are whole sixel bands of 6 rows; those 20, 15, 13 and 17 high are not,
    // so there the end of a line and the end of a band meet only every few lines.
    const std::vector<Terminal> terminals{
        {"xterm 100 x 40 with 10 x 20 cells", 40, 100, {10, 20}},
        {"the font made smaller, 9 x 15", 40, 100, {9, 15}},
        {"1 x 1 in cells of 7 x 13", 25, 80, {7, 13}},
        {"4 x 4 in tiles, cells of 9 x 18", 50, 160, {9, 18}},
        {"5 x 6 in tiles, cells of 8 x 17", 80, 220, {8, 17}},
        {"cells of 6 x 12, a multiple of six", 60, 120, {6, 12}},
    };
    // The first step changes nothing because the first update draws the whole picture anyway. The
    // steps build on one another, as the same picture and the same PixelScreen go through them
    // all.
    const std::vector<std::vector<std::pair<int, int>>> changes{
        {},
        {{0, 0}},
        {{319, 199}},
        {{0, 199}, {319, 0}},
        {{160, 100}, {161, 101}},
        {{5, 198}, {6, 199}},
    };
    // Where the terminal said its background, a band that the picture's bottom cuts short goes
    // on in that colour: no band is cut short at all.
    for (const std::optional<Rgb> background : {std::optional<Rgb>{}, std::optional<Rgb>{around}})
        for (const Terminal& t : terminals) {
            SCOPED_TRACE(std::string(t.what) + (background ? " with its background" : ""));
            const PixelPlacement placement = *placePicture(t.lines, t.columns, t.cell);
            const int left = placement.column * t.cell.width, top = placement.line * t.cell.height;
            const int right = left + pictureWidth * placement.scaleX;
            const int bottom = top + pictureHeight * placement.scaleY;
            PixelTerminal terminal(t.lines, t.columns, t.cell);
            PixelScreen screen(PixelProtocol::sixel, background);
            Picture picture = testPicture();
            for (std::size_t step = 0; step < changes.size(); ++step) {
                SCOPED_TRACE("step " + std::to_string(step));
                for (auto [x, y] : changes[step])
                    picture[pixelIndex(x, y)] ^= 8;
                terminal.write(screen.update(picture, placement));
                EXPECT_EQ(terminal.firstDifference(picture, placement), "");
                EXPECT_EQ(terminal.unpainted_, 0);
                EXPECT_EQ(terminal.beyondRaster_, 0);
                EXPECT_EQ(terminal.undefinedColours_, 0);
                EXPECT_EQ(terminal.inexactColours_, 0);
                EXPECT_EQ(terminal.outside_, 0);
                EXPECT_LE(terminal.largestImage_, 1000) << "xterm shows no more";
                EXPECT_FALSE(terminal.images_.empty());
                for (const auto& image : terminal.images_) {
                    // A band is 6 rows high and starts inside the picture, so at most 5 of its
                    // rows lie below it. They are painted in the background, which is the around
                    // colour here, so firstDifference still sees clean surroundings.
                    const int below = background ? 5 : 0;  // rows of the last band past the picture
                    EXPECT_TRUE(image.left >= left && image.top >= top &&
                                image.left + image.width <= right &&
                                image.top + image.height <= bottom + below)
                        << "an image at " << image.left << "," << image.top << " of " << image.width
                        << " x " << image.height << " beside the picture";
                    // Taken with the next check: away from the picture's bottom an image's height
                    // divides by the cell height and by 6. In cells 20 high it therefore goes in
                    // steps of 60 pixels or 3 lines, in cells 17 high in steps of 102 pixels or 6
                    // lines.
                    EXPECT_TRUE(image.height % t.cell.height == 0 ||
                                image.top + image.height >= bottom)
                        << "an image ends inside a cell at " << image.top + image.height;
                    EXPECT_TRUE(image.height % 6 == 0 ||
                                (!background && image.top + image.height == bottom))
                        << "a band cut short at " << image.top + image.height;
                    EXPECT_TRUE(image.width % t.cell.width == 0 ||
                                image.left + image.width == right)
                        << "an image ends inside a cell at " << image.left + image.width;
                }
                // Emptied so that the next step is judged by its own images alone and has to send
                // at least one. The counters are not reset; they have to stay 0 through all the
                // steps.
                terminal.images_.clear();
            }
        }
}

// A stop that comes while the largest picture is encoded: nothing more is made of it, and the
// next picture goes whole, as nothing of it is known to be shown.
TEST(TerminalPixels, AStopBetweenSixelTilesGivesThePictureUp) {
    const PixelPlacement placement = *placePicture(32, 32, {512, 512});
    const Picture picture = testPicture();
    PixelScreen stopped(PixelProtocol::sixel);
    int asked = 0;
    // The stop is asked for repeatedly while one picture is encoded. The third question says yes,
    // and the count of 3 below shows that encoding ended there and did not ask again.
    EXPECT_EQ(stopped.update(picture, placement, [&] { return ++asked > 2; }), "");
    EXPECT_EQ(asked, 3) << "not asked between tiles";
    PixelScreen fresh(PixelProtocol::sixel);
    // A screen that gave up has to send the same bytes as one that never drew. If it had noted the
    // picture as shown, this second update would find no change and send nothing.
    EXPECT_EQ(stopped.update(picture, placement), fresh.update(picture, placement));
}

TEST(TerminalPixels, KittyNeedsAtMostTwiceTheBytesOfSixel) {
    for (const Terminal& t : std::vector<Terminal>{{"10 x 20 cells, 3 x 3", 40, 100, {10, 20}},
                                                   {"16 x 30 cells, 5 x 6", 50, 120, {16, 30}},
                                                   {"8 x 16 cells, 10 x 12", 160, 400, {8, 16}}}) {
        SCOPED_TRACE(t.what);
        const PixelPlacement placement = *placePicture(t.lines, t.columns, t.cell);
        // Each screen remembers what it has sent, so the second pair of updates holds just the
        // typed character, and the two protocols are compared for a small change as well.
        PixelScreen sixel(PixelProtocol::sixel), kitty(PixelProtocol::kitty);
        Picture picture = testPicture();
        EXPECT_LE(kitty.update(picture, placement).size(),
                  2 * sixel.update(picture, placement).size())
            << "the first picture";
        typeCharacter(picture);
        EXPECT_LE(kitty.update(picture, placement).size(),
                  2 * sixel.update(picture, placement).size())
            << "a typed character";
    }
}

TEST(TerminalPixels, APngHoldsExactlyTheAreaOfThePictureAtItsScale) {
    Picture picture = testPicture();
    struct Case {
        const char* what;
        int scaleX, scaleY;
        ScaledArea area;
    };
    // Areas are x, y, width and height in scaled pixels. In {100, 301, 3, 5} at 3 x 3 the columns
    // 100 to 102 come from pixels 33, 33 and 34, and the rows 301 to 305 from 100, 100, 101, 101
    // and 101: the line in colour 15 and the ground in colour 1. In {0, 0, 8, 1} only the eighth
    // pixel leaves the first band of 7.
    const std::vector<Case> cases{
        {"the whole picture, 1 x 1", 1, 1, {0, 0, 320, 200}},
        {"the whole picture, 5 x 6", 5, 6, {0, 0, 1600, 1200}},
        // Starts and ends inside a scaled pixel; 3 pixels wide leaves a row's last byte half full.
        {"two colours, one bit each", 3, 3, {100, 301, 3, 5}},
        {"three colours, two bits each", 3, 3, {330, 2, 40, 30}},
        {"every colour, four bits each", 2, 2, {0, 0, 225, 81}},
        {"one colour, one pixel", 5, 6, {1599, 1199, 1, 1}},
        // Colour bands of 7 x 5 pixels: a colour in the last column or row alone.
        {"a colour in the last column", 1, 1, {0, 0, 8, 1}},
        {"a colour in the last row", 1, 1, {0, 0, 1, 6}},
        {"the second row already another", 1, 1, {0, 4, 10, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string png = picturePng(picture, c.scaleX, c.scaleY, c.area);
        const DecodedPng decoded = decodePng(std::vector<std::uint8_t>(png.begin(), png.end()));
        ASSERT_EQ(decoded.width, c.area.width) << decoded.error;
        ASSERT_EQ(decoded.height, c.area.height);
        std::string first;
        // Both loops end at the first difference, so a wrong picture gives one message instead of
        // one for each pixel.
        for (int y = 0; y < c.area.height && first.empty(); ++y) {
            for (int x = 0; x < c.area.width && first.empty(); ++x) {
                const Rgb want = colourRgb(
                    picture[pixelIndex((c.area.x + x) / c.scaleX, (c.area.y + y) / c.scaleY)]);
                const std::uint8_t* p =
                    &decoded.rgb[(static_cast<std::size_t>(y) * c.area.width + x) * 3];
                if (!same(want, {p[0], p[1], p[2]}))
                    first = std::to_string(x) + "," + std::to_string(y);
            }
        }
        EXPECT_EQ(first, "") << "the first pixel that differs";
    }
}

TEST(TerminalPixels, AKittyCommandGoesInChunksOfWholeBase64) {
    // 3072 bytes are exactly one chunk of 4096 base64 characters.
    for (std::size_t size : {0u, 1u, 3071u, 3072u, 3073u, 10000u}) {
        SCOPED_TRACE(size);
        std::string data(size, 0);
        // The second term shifts the pattern by one every 256 bytes. With i * 7 alone it would
        // repeat there, and chunks that were swapped or sent twice could go unnoticed.
        for (std::size_t i = 0; i < size; ++i)
            data[i] = static_cast<char>(i * 7 + i / 256);
        const std::string bytes = kittyCommand("a=t,f=100", data);
        std::string payload;
        std::size_t chunks = 0;
        for (std::string_view rest = bytes; !rest.empty(); ++chunks) {
            ASSERT_TRUE(rest.starts_with("\033_G"));
            const std::size_t end = rest.find("\033\\");
            ASSERT_NE(end, std::string_view::npos);
            const std::string_view sequence = rest.substr(3, end - 3);
            const std::string_view keys = sequence.substr(0, sequence.find(';'));
            const std::string_view chunk = sequence.substr(sequence.find(';') + 1);
            rest.remove_prefix(end + 2);
            const bool last = rest.empty();
            // Only the first chunk carries the command's own keys; the others have just m, which
            // says whether more follows, and q. An empty command is still one chunk, first and
            // last at once.
            EXPECT_EQ(keys, std::string(chunks == 0 ? "a=t,f=100," : "") +
                                (last ? "m=0,q=2" : "m=1,q=2"));
            if (last) {
                EXPECT_LE(chunk.size(), 4096u);
            } else {
                EXPECT_EQ(chunk.size(), 4096u) << "a chunk before the last is full";
            }
            payload += chunk;
        }
        // Rounded up: 3073 bytes give 6144 / 3072 = 2 chunks and 10000 give 4. The max covers 0
        // bytes, which would otherwise be no chunk.
        EXPECT_EQ(chunks, std::max<std::size_t>(1, (size + 3071) / 3072));
        // Every 3 bytes begun take 4 characters, so 3073 bytes take 1025 * 4 = 4100. The sum is
        // right only if padding stands at the very end and not after each chunk.
        EXPECT_EQ(payload.size(), (size + 2) / 3 * 4);
        const std::vector<std::uint8_t> decoded = fromBase64(payload);
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), data);
    }
}

TEST(TerminalPixels, AnUpdateIsCutIntoPartsAfterWholeSequences) {
    const std::string a = "\033[1;1H\033_Gaaaa\033\\", b = "\033_Gbbbbbbbb\033\\",
                      c = "\033_Gc\033\\";
    struct Case {
        std::string bytes;
        std::size_t most;
        std::vector<std::string> expected;
    };
    // The three are 15, 13 and 6 bytes long. With 28 allowed, a and b share a part; with 27 they
    // do not, and b then goes with c in 19. The cursor move at the start of a is no place to cut,
    // as the image after it needs it. Bytes after the last whole sequence, like "tail", make a
    // part of their own.
    const std::vector<Case> cases{
        {"", 100, {}},
        {a + b + c, 1000, {a + b + c}},
        {a + b + c, a.size() + b.size(), {a + b, c}},
        {a + b + c, a.size() + b.size() - 1, {a, b + c}},
        // A sequence longer than a part goes whole, on its own.
        {a + b + c, 3, {a, b, c}},
        {a + "tail", 3, {a, "tail"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string_view> parts = updateParts(c.bytes, c.most);
        // The parts are views into the case's bytes, which have to live as long as they do; copies
        // are made only for the comparison.
        EXPECT_EQ(std::vector<std::string>(parts.begin(), parts.end()), c.expected)
            << c.bytes.size() << " bytes, at most " << c.most;
    }
}

}  // namespace
}  // namespace ww::terminal
