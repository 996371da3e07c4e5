// The picture in pixels: the choice of protocol, where the picture goes, which cells are sent
// again, and the bytes themselves, painted by a small sixel and kitty reader onto a screen of
// pixels and compared with the picture.

#include "screen/terminal/terminal_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace ww::terminal {
namespace {

// The match is exact: other capitals, a trailing blank and the empty string are refused, and so is
// "sixel", which names a protocol and not a choice.
TEST(TerminalPixels, TheChoiceIsReadAsWritten) {
    EXPECT_EQ(parseGraphicsChoice("auto"), GraphicsChoice::automatic);
    EXPECT_EQ(parseGraphicsChoice("pixels"), GraphicsChoice::pixels);
    EXPECT_EQ(parseGraphicsChoice("blocks"), GraphicsChoice::blocks);
    EXPECT_EQ(parseGraphicsChoice("text"), GraphicsChoice::text);
    for (const char* wrong : {"", "Auto", "sixel", "pixels "})
        EXPECT_EQ(parseGraphicsChoice(wrong), std::nullopt) << wrong;
}

TEST(TerminalPixels, TheProtocolFollowsTheAnswersAndTheChoice) {
    // The second and third fields are the sixel and kitty answers; silent keeps the defaults of a
    // terminal that said nothing.
    const TerminalAnswers neither{true, false, false, {}}, sixel{true, true, false, {}},
        kitty{true, false, true, {}}, both{true, true, true, {}}, silent{};
    struct Case {
        GraphicsChoice choice;
        TerminalAnswers answers;
        std::optional<PixelProtocol> expected;
    };
    using enum GraphicsChoice;
    // Sixel wins when both are offered. Asking for pixels without either answer still gives sixel,
    // whereas automatic then gives no protocol. Blocks and text overrule whatever the terminal can
    // do.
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
    const std::vector<Case> cases{
        // 1000 x 780 pixels above the last line: 3 x 3, 960 x 600 from (20, 90).
        {40, 100, {10, 20}, {{10, 20}, 3, 3, 4, 2, 31, 96, 0, 10}},
        // 1920 x 1470: 5 x 6, 1600 x 1200 from (160, 135).
        {50, 120, {16, 30}, {{16, 30}, 5, 6, 4, 10, 41, 100, 0, 15}},
        // 3200 x 2670: 10 x 12, 3200 x 2400 from (0, 135).
        {90, 400, {8, 30}, {{8, 30}, 10, 12, 4, 0, 81, 400, 0, 15}},
        // 480 x 312: 1 x 1, 320 x 200 from (80, 56), cells that the picture cuts.
        {25, 80, {6, 13}, {{6, 13}, 1, 1, 4, 13, 16, 54, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.lines));
        const auto placement = placePicture(c.lines, c.columns, c.cell);
        // Stops the test before the placement is dereferenced below.
        ASSERT_TRUE(placement);
        EXPECT_EQ(*placement, c.expected);
        EXPECT_LT(placement->line + placement->lines, c.lines) << "the last line stays free";
    }
    EXPECT_EQ(placePicture(25, 40, {6, 13}), std::nullopt) << "240 pixels are too narrow";
    EXPECT_EQ(placePicture(16, 80, {6, 13}), std::nullopt) << "195 pixels are too low";
    EXPECT_EQ(placePicture(40, 100, {}), std::nullopt) << "the cell size is unknown";
}

Picture emptyPicture() {
    Picture picture{};
    // Colour 1 everywhere, so that a pixel set to 14 in the cases surely differs.
    picture.fill(1);
    return picture;
}

TEST(TerminalPixels, OnlyTheCellsThatShowAChangedPixelAreSentAgain) {
    // 3 x 3 in cells of 10 x 20, starting 10 pixels down into the first line of cells.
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
        // Screen rows 19..21 of pixel row 3 fall into two lines of cells.
        {"a pixel across two lines", {{5, 3}}, {{0, 1, 2, 1}}},
        {"a character cell", {{8, 8}, {15, 15}}, {{1, 2, 2, 3}}},
        {"two places far apart", {{0, 0}, {319, 199}}, {{0, 0, 1, 1}, {30, 95, 1, 1}}},
        // Neighbouring lines become one rectangle wide enough for both.
        {"a diagonal", {{0, 4}, {100, 10}}, {{1, 0, 2, 31}}},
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

// Exact, unlike close below: a mark left on the screen must be found untouched, not merely
// similar.
bool same(Rgb a, Rgb b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Models just enough of a terminal to check output by its effect. write splits the bytes into
// sequences, cursor moves set the cell where the next image starts, and both image readers paint
// into one array of screen pixels. That array begins in the colour around, so whatever was never
// painted can be told from the picture.
class PixelTerminal {
  public:
    PixelTerminal(int lines, int columns, CellPixels cell)
        : cell_(cell),
          width_(columns * cell.width),
          height_(lines * cell.height),
          pixels_(static_cast<std::size_t>(width_) * height_, around) {}

    // Takes one sequence off the front at a time: a cursor move, a mode switch ending in h
    // (skipped), a sixel image or a kitty command. Anything else fails the test and ends the
    // reading, because its length is unknown.
    void write(std::string_view bytes) {
        while (!bytes.empty()) {
            if (bytes.starts_with("\033[")) {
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
                // The sixel data starts behind the q; the parameters before it are ignored.
                sixel(bytes.substr(bytes.find('q') + 1, end - bytes.find('q') - 1));
                bytes.remove_prefix(end + 2);
            } else if (bytes.starts_with("\033_G")) {
                const std::size_t end = bytes.find("\033\\");
                kitty(bytes.substr(3, end - 3));
                bytes.remove_prefix(end + 2);
            } else {
                ADD_FAILURE() << "unexpected byte " << static_cast<int>(bytes.front());
                return;
            }
        }
    }

    // Gives a reference so that a test can also damage a pixel. It stays valid as long as the
    // terminal, since pixels_ is never resized.
    Rgb& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    // The first screen pixel that does not show what the placement puts there, as "x,y".
    std::string firstDifference(const Picture& picture, const PixelPlacement& placement) {
        const int left = placement.column * cell_.width + placement.left;
        const int top = placement.line * cell_.height + placement.top;
        // Covers the whole screen and not just the picture, so paint that strays into the margin
        // is found too.
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const int px = x - left, py = y - top;
                // The test for negative values must come before the division below, which rounds
                // towards zero: at scale 3, px = -1 would otherwise count as picture column 0.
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

    // Consumes the digits it reads and stops at the first other byte: "12;3" gives 12 and leaves
    // ";3". Without digits the value is 0.
    static int number(std::string_view& data) {
        int value = 0;
        while (!data.empty() && data.front() >= '0' && data.front() <= '9') {
            value = value * 10 + (data.front() - '0');
            data.remove_prefix(1);
        }
        return value;
    }

    // Pixels beyond the screen are counted instead of written, so a test can demand that there are
    // none.
    void paint(int x, int y, Rgb rgb) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            at(x, y) = rgb;
        else
            ++outside_;
    }

    // Paints one sixel image from the cursor's cell. x is the column within the image and band the
    // current strip of six pixel rows. The colour registers start anew with each image, so each
    // has to define the colours it uses.
    void sixel(std::string_view data) {
        std::vector<Rgb> registers(256);
        Rgb colour{};
        const int left = column_ * cell_.width;
        int x = 0, band = 0;
        while (!data.empty()) {
            const char c = data.front();
            data.remove_prefix(1);
            int repeat = 1;
            // Raster attributes: the last two of the four numbers are the image's width and
            // height, kept to compare with the largest size allowed.
            if (c == '"') {
                int size[4];
                for (int& value : size) {
                    value = number(data);
                    if (!data.empty() && data.front() == ';')
                        data.remove_prefix(1);
                }
                largestImage_ = std::max({largestImage_, size[2], size[3]});
                continue;
            }
            // A number alone selects a register. With ;2; and three percentages it defines the
            // register first, then selects it as well.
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
                    // Rounds to the nearest byte: 33 percent gives (8415 + 50) / 100 = 84, where
                    // the exact colour may have been 85.
                    auto byte = [](int p) {
                        return static_cast<std::uint8_t>((p * 255 + 50) / 100);
                    };
                    registers[index] = {byte(percent[0]), byte(percent[1]), byte(percent[2])};
                }
                colour = registers[index];
                continue;
            }
            // Back to the left edge of the same band, so that another colour can be laid over it.
            if (c == '$') {
                x = 0;
                continue;
            }
            // On to the next band, six pixel rows further down.
            if (c == '-') {
                x = 0;
                ++band;
                continue;
            }
            char bits = c;
            // A repeat count comes before the character it applies to: !12~ paints twelve columns.
            if (c == '!') {
                repeat = number(data);
                bits = data.front();
                data.remove_prefix(1);
            }
            for (int i = 0; i < repeat; ++i, ++x) {
                // The character less 63 holds six pixels, the lowest bit on top. A is 65, so the
                // value is 2 and only the second row is painted. Unset bits leave the screen as it
                // was, which lets several colours share a band.
                for (int bit = 0; bit < 6; ++bit) {
                    if ((bits - 63) >> bit & 1)
                        paint(left + x, line_ * cell_.height + band * 6 + bit, colour);
                }
            }
        }
    }

    void kitty(std::string_view command) {
        const std::size_t semicolon = command.find(';');
        const std::string_view control = command.substr(0, semicolon);
        // Deleting images uncovers the background, so the whole screen goes back to around.
        if (control.find("a=d") != std::string_view::npos) {
            std::fill(pixels_.begin(), pixels_.end(), around);
            return;
        }
        // Only the first chunk of an image carries a=T and the width; later chunks add to image_
        // and rely on the width kept from here.
        if (control.find("a=T") != std::string_view::npos) {
            image_.clear();
            imageWidth_ = std::atoi(std::string(control.substr(control.find("s=") + 2)).c_str());
        }
        if (semicolon != std::string_view::npos)
            appendBase64(command.substr(semicolon + 1));
        // m=1 announces more chunks, so painting waits until the last one has arrived.
        if (control.find("m=1") != std::string_view::npos)
            return;
        // Four bytes per pixel: red, green, blue and opacity. Pixels with opacity 0 leave the
        // screen unchanged. With a width of 320, pixel 325 lands in column 5 of row 1.
        for (std::size_t i = 0; i + 3 < image_.size(); i += 4) {
            if (image_[i + 3] == 0)
                continue;
            const int pixel = static_cast<int>(i / 4);
            paint(column_ * cell_.width + pixel % imageWidth_,
                  line_ * cell_.height + pixel / imageWidth_,
                  {image_[i], image_[i + 1], image_[i + 2]});
        }
    }

    // Every character adds six bits, and a byte is taken off as soon as eight are there. "TW" is
    // 19 and 22, together 1238; shifted right by 4 that is 77, with four bits left over. Leftover
    // bits do not pass to the next call, so each chunk but the last must hold a multiple of four
    // characters.
    void appendBase64(std::string_view text) {
        const std::string_view alphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        unsigned bits = 0;
        int count = 0;
        for (char c : text) {
            if (c == '=')
                break;
            bits = bits << 6 | static_cast<unsigned>(alphabet.find(c));
            count += 6;
            if (count >= 8) {
                count -= 8;
                image_.push_back(static_cast<std::uint8_t>(bits >> count));
            }
        }
    }

    CellPixels cell_;
    int width_, height_;
    std::vector<Rgb> pixels_;
    // The cursor's cell, counted from 0. Painting an image does not move it here.
    int line_ = 0, column_ = 0;
    std::vector<std::uint8_t> image_;
    // Starts at 1 because the painting divides by it.
    int imageWidth_ = 1;

  public:
    int outside_ = 0;       // pixels painted beyond the screen
    int largestImage_ = 0;  // the widest or highest sixel image, in pixels
};

// A picture like the game's: mostly one colour, thin lines that a blurring scale would smear,
// every colour in a corner, and a rare one (the edit cursor's yellow) that a palette chosen
// from the picture would lose.
Picture testPicture() {
    Picture picture{};
    picture.fill(1);
    // Patches of 7 x 5 pixels; along the top edge x / 7 runs from 0 to 15. Their edges mostly fall
    // inside the 8-pixel character cells.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 112; ++x)
            picture[pixelIndex(x, y)] = static_cast<std::uint8_t>((x / 7 + y / 5) % colourCount);
    }
    for (int x = 0; x < pictureWidth; ++x)
        picture[pixelIndex(x, 100)] = 15;
    // Four rows at the bottom of the last character cell in its text row, touching the picture's
    // right edge.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < cellSize; ++x)
            picture[pixelIndex(312 + x, 28 + y)] = 14;
    }
    return picture;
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
            // Screen and terminal are new for each combination, so the first update has nothing to
            // build on and must send the whole picture.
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
            // The mark is the picture's top left screen pixel in a colour the game does not have.
            // Sending its cell again would paint over it.
            mark = around;
            // Flipping all four bits changes every colour in the cell: the background 1 becomes
            // 14, and the line at row 100, which crosses this cell, goes from 15 to 0.
            for (int y = 0; y < cellSize; ++y) {
                for (int x = 0; x < cellSize; ++x)
                    picture[pixelIndex(160 + x, 96 + y)] ^= 15;
            }
            terminal.write(screen.update(picture, placement));
            EXPECT_TRUE(same(mark, around)) << "cells that did not change were sent again";
            // Mends the deliberate damage, which would otherwise be reported as the first
            // difference. This has to follow the check that the mark survived.
            mark = colourRgb(picture[0]);
            EXPECT_EQ(terminal.firstDifference(picture, placement), "");

            EXPECT_EQ(screen.update(picture, placement), "") << "nothing changed";
            // After forget, the update paints over a screen that already shows the picture; the
            // bytes must leave it intact and stay within the screen.
            screen.forget();
            terminal.write(screen.update(picture, placement));
            EXPECT_EQ(terminal.firstDifference(picture, placement), "");
            EXPECT_EQ(terminal.outside_, 0);
        }
    }
}

}  // namespace
}  // namespace ww::terminal
