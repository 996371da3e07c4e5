/*
 * Checks how the game's 320 by 200 picture and its 25 rows of 40 characters become terminal cells.
 * The terminal's size selects a layout: the full one shows two pixels per cell, the compact one a
 * whole character cell, and with 24 lines one row has to be left out. Cells are built with the
 * game's colour numbers first; styleCell() then fits them to the colours and symbols the terminal
 * has. Most tests are tables of edge cases, and the last one goes through the colour pairs and
 * quarter symbols for eight colours.
 */
#include "backends/terminal/terminal_cells.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

namespace ww::terminal {
namespace {

// The origin is where the top left corner of the view lands, counted from 0; it centres the view
// in a larger terminal.
struct LayoutCase {
    int lines, columns;
    Layout layout;
    Origin origin;
};

// The sizes lie on both sides of each limit: compact needs 24 lines and 40 columns, full needs 100
// and 320, and missing either one falls back. Spare space is halved and rounded down: 30 x 41
// gives (30 - 25) / 2 = 2 and (41 - 40) / 2 = 0, and 111 x 331 gives 5 and 5. With 24 lines the
// line origin is 0, not negative.
TEST(TerminalLayout, FollowsTheTerminalSize) {
    const LayoutCase cases[] = {
        {23, 80, Layout::tooSmall, {0, 0}},    {25, 39, Layout::tooSmall, {0, 0}},
        {24, 39, Layout::tooSmall, {0, 0}},    {24, 40, Layout::compact, {0, 0}},
        {24, 80, Layout::compact, {0, 20}},    {25, 40, Layout::compact, {0, 0}},
        {25, 80, Layout::compact, {0, 20}},    {30, 41, Layout::compact, {2, 0}},
        {99, 320, Layout::compact, {37, 140}}, {100, 319, Layout::compact, {37, 139}},
        {100, 320, Layout::full, {0, 0}},      {111, 331, Layout::full, {5, 5}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " x " + std::to_string(c.columns));
        EXPECT_EQ(chooseLayout(c.lines, c.columns), c.layout);
        const Origin origin = layoutOrigin(c.layout, c.lines, c.columns);
        EXPECT_EQ(origin.line, c.origin.line);
        EXPECT_EQ(origin.column, c.origin.column);
    }
}

// Which row 24 lines leave out, for a view built by the case: the edit cursor's row never.
TEST(TerminalLeftOutRow, KeepsTheCursorThenWhatIsThereThenTheNewestWrite) {
    struct Case {
        const char* name;
        // Without a value the view has no edit cursor, and only the content and the write stamps
        // decide.
        std::optional<int> cursorRow;
        bool topDrawn, bottomDrawn;  // a pixel in row 1, a glyph in row 25
        // A larger stamp means a later write. They matter only when both rows hold something.
        std::uint64_t topWritten, bottomWritten;
        // The row left out, and whether that row is empty. With the cursor on row 25 and a pixel
        // in row 1, row 1 goes although it holds something: {1, false}.
        LeftOutRow expected;
    };
    // With no cursor on either row, an empty row goes first, and row 25 if both are empty. If both
    // are in use, the one written longer ago goes, and equal stamps again leave out row 25.
    const Case cases[] = {
        {"nothing anywhere", std::nullopt, false, false, 0, 0, {25, true}},
        {"only the top drawn", std::nullopt, true, false, 0, 0, {25, true}},
        {"only the bottom drawn", std::nullopt, false, true, 0, 7, {1, true}},
        {"both, the bottom newer", std::nullopt, true, true, 5, 7, {1, false}},
        {"both, the top newer", std::nullopt, true, true, 9, 7, {25, false}},
        {"both, written alike", std::nullopt, true, true, 7, 7, {25, false}},
        {"the cursor on row 25", 25, true, false, 9, 0, {1, false}},
        {"the cursor on row 1", 1, false, true, 0, 9, {25, false}},
        {"the cursor between", 12, false, true, 0, 9, {1, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // make_unique clears the new object, so all pixels are colour 0, no cell has text and all
        // stamps are 0 until the case sets them.
        auto picture = std::make_unique<Picture>();
        auto text = std::make_unique<TextMap>();
        auto writes = std::make_unique<WriteStamps>();
        if (c.topDrawn)
            (*picture)[pixelIndex(319, 7)] = 4;
        if (c.bottomDrawn)
            (*text)[cellIndex(25, 1)] = 'x';
        (*writes)[cellIndex(1, 40)] = c.topWritten;
        (*writes)[cellIndex(25, 1)] = c.bottomWritten;
        // The column and the last value are the same for all cases; just the row changes.
        std::optional<EditCursor> cursor;
        if (c.cursorRow)
            cursor = EditCursor{*c.cursorRow, 3, false};
        EXPECT_EQ(leftOutRow(ScreenView{*picture, *text, cursor, std::nullopt, writes.get()}),
                  c.expected);
    }
}

// Gives each test a cleared picture and text map, so a test sets only the cells it looks at.
class TerminalCells : public ::testing::Test {
  protected:
    // Does not clip: the rectangle has to lie inside the picture.
    void fill(int x, int y, int width, int height, std::uint8_t colour) {
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) {
                (*picture)[pixelIndex(column, row)] = colour;
            }
        }
    }
    std::unique_ptr<Picture> picture = std::make_unique<Picture>();
    std::unique_ptr<TextMap> text = std::make_unique<TextMap>();
};

TEST_F(TerminalCells, FullCellShowsUpperPixelAsForegroundAndLowerAsBackground) {
    (*picture)[pixelIndex(5, 10)] = 4;
    (*picture)[pixelIndex(5, 11)] = 14;
    EXPECT_EQ(fullCell(*picture, 5, 5), (Cell{upperHalfBlock, 4, 14}));
    (*picture)[pixelIndex(319, 198)] = 9;
    (*picture)[pixelIndex(319, 199)] = 9;
    EXPECT_EQ(fullCell(*picture, 99, 319), (Cell{U' ', 9, 9}));
    EXPECT_EQ(fullCell(*picture, 0, 0), (Cell{U' ', 0, 0}));
}

TEST_F(TerminalCells, CompactTextCellShowsItsCharacterWhiteOnBlack) {
    fill(8, 16, 8, 8, 12);  // text on a coloured picture: the text wins
    (*text)[cellIndex(3, 2)] = 132;
    // compactCell() counts lines and columns from 0 and cellIndex() from 1, so (2, 1) here is the
    // cell written as (3, 2). The symbol passed in has no effect on a text cell, and code 132
    // comes out as its Unicode character.
    EXPECT_EQ(compactCell(*picture, *text, 2, 1, upperHalfBlock), (Cell{U'\u00e4', 15, 0, true}));
    (*text)[cellIndex(25, 40)] = ' ';
    // A written blank is text as well: it differs from an untouched cell, whose code is 0, and
    // hides the picture behind it.
    EXPECT_EQ(compactCell(*picture, *text, 24, 39, std::nullopt), (Cell{U' ', 15, 0, true}));
}

TEST_F(TerminalCells, CompactPictureCellWithoutSymbolsIsItsMainColour) {
    // Cell (row 5, column 10): mostly 9 with a line of 1 and half of it 2; a tie goes to 2.
    const int x = 9 * 8, y = 4 * 8;
    fill(x, y, 8, 4, 9);
    fill(x, y, 8, 1, 1);
    // The cell's 64 pixels are now 32 of colour 2, 24 of colour 9 and 8 of colour 1, so 2 wins.
    fill(x, y + 4, 8, 4, 2);
    EXPECT_EQ(compactCell(*picture, *text, 4, 9, std::nullopt), (Cell{U' ', 2, 2}));
    // Turns five pixels from 2 into 9. That makes 29 against 27, and the main colour changes with
    // this small lead.
    fill(x, y + 4, 5, 1, 9);
    EXPECT_EQ(compactCell(*picture, *text, 4, 9, std::nullopt), (Cell{U' ', 9, 9}));
}

TEST_F(TerminalCells, MainColourTieGoesToTheLowerNumber) {
    // Both colours cover 16 pixels. The higher number is on the left, where a scan meets it first,
    // so the result cannot come from the order of the pixels.
    fill(0, 0, 4, 4, 13);
    fill(4, 0, 4, 4, 5);
    EXPECT_EQ(mainColour(*picture, 0, 0, 8, 4), 5);
}

// The number has one bit per quarter: 1 upper left, 2 upper right, 4 lower left, 8 lower right. So
// 3 is the upper half, 5 = 1 + 4 the left half and 9 = 1 + 8 a diagonal.
TEST(TerminalSymbols, QuartersAndSymbolsMatch) {
    EXPECT_EQ(quadrantSymbol(0), U' ');
    EXPECT_EQ(quadrantSymbol(3), upperHalfBlock);
    EXPECT_EQ(quadrantSymbol(5), U'\u258C');   // left half
    EXPECT_EQ(quadrantSymbol(9), U'\u259A');   // upper left and lower right
    EXPECT_EQ(quadrantSymbol(15), U'\u2588');  // full block
    // The two functions must undo each other for all 16 patterns, since the eight colour test
    // below reads a styled symbol back through symbolQuarters().
    for (unsigned quarters = 0; quarters < 16; ++quarters)
        EXPECT_EQ(symbolQuarters(quadrantSymbol(quarters)), quarters);
    EXPECT_EQ(symbolQuarters(U'a'), std::nullopt);
}

TEST_F(TerminalCells, NoTextCodeReachesTheTerminalAsAControlCharacter) {
    // Starts at 1 because code 0 means that the cell has no text and shows the picture.
    for (int code = 1; code < 256; ++code) {
        (*text)[0] = static_cast<std::uint8_t>(code);
        const char32_t shown = compactCell(*picture, *text, 0, 0, std::nullopt).character;
        SCOPED_TRACE(code);
        EXPECT_GE(shown, U' ');
        // 0x7F is delete and 0x80 to 0x9F are the second block of control characters, which a
        // terminal may act on instead of printing.
        EXPECT_FALSE(shown >= 0x7F && shown <= 0x9F);
    }
}

TEST(TerminalColours, DirectColourIsTheExactRgbi) {
    // Colour 6 is the exception in this palette: its green is halved to 0x55, which makes it brown
    // and not dark yellow.
    EXPECT_EQ(terminalColour(6, ColourDepth::direct), 0xAA5500);
    EXPECT_EQ(terminalColour(9, ColourDepth::direct), 0x5555FF);
    EXPECT_EQ(terminalColour(15, ColourDepth::direct), 0xFFFFFF);
    // Values below 8 would be taken as palette indices.
    EXPECT_GE(terminalColour(0, ColourDepth::direct), 8);
    // Black therefore cannot be plain 0 and has to be a value just above the palette range, too
    // dark to tell from black.
    EXPECT_LE(terminalColour(0, ColourDepth::direct), 0x010101);
}

TEST(TerminalColours, FixedPaletteEntriesAreNearestAndDistinct) {
    struct Case {
        int colour, entry;
    };
    // 0xAA is nearest the cube's 175 or the grey 168, 0x55 the cube's 95 or the grey 88.
    const Case cases[] = {{0, 16}, {1, 19}, {6, 130}, {7, 248}, {8, 240}, {14, 227}, {15, 231}};
    // An entry of the colour cube is 16 + 36 * red + 6 * green + blue, with steps from 0 to 5.
    // Brown, 0xAA5500, has the steps 3, 1 and 0, which gives 16 + 108 + 6 = 130.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(terminalColour(c.colour, ColourDepth::cube256), c.entry);
    }
    std::set<int> entries;
    for (int colour = 0; colour < colourCount; ++colour) {
        const int entry = terminalColour(colour, ColourDepth::cube256);
        // Entries 0 to 15 are the standard colours, which users often redefine; from 16 on the
        // palette has fixed values.
        EXPECT_GE(entry, 16);
        EXPECT_LE(entry, 255);
        entries.insert(entry);
    }
    // A set keeps equal entries once, so 16 means that no two of the game's colours look the same.
    EXPECT_EQ(entries.size(), 16u);
}

TEST(TerminalColours, StandardColoursSwapRedAndBlue) {
    struct Case {
        int colour, sixteen, eight;
    };
    // The game has blue in bit 0 and red in bit 2, and the terminal has them the other way round:
    // 1 becomes 4, and 6 (red and green) becomes 3. With sixteen colours the bright bit 8 is kept,
    // so 9 becomes 12; with eight it is dropped and 9 becomes 4.
    const Case cases[] = {{0, 0, 0},  {1, 4, 4},  {4, 1, 1},   {6, 3, 3},  {7, 7, 7},
                          {9, 12, 4}, {12, 9, 1}, {14, 11, 3}, {15, 15, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(terminalColour(c.colour, ColourDepth::sixteen), c.sixteen);
        EXPECT_EQ(terminalColour(c.colour, ColourDepth::eight), c.eight);
    }
}

TEST(TerminalColours, DepthFollowsWhatTheTerminalOffers) {
    EXPECT_EQ(colourDepthFor(0x1000000, true), ColourDepth::direct);
    // The flag alone is not enough for direct colour: with only 256 colours the palette is used.
    EXPECT_EQ(colourDepthFor(256, true), ColourDepth::cube256);
    EXPECT_EQ(colourDepthFor(256, false), ColourDepth::cube256);
    // Counts between two steps fall to the lower one, so 88 colours are treated as sixteen.
    EXPECT_EQ(colourDepthFor(88, false), ColourDepth::sixteen);
    EXPECT_EQ(colourDepthFor(16, false), ColourDepth::sixteen);
    EXPECT_EQ(colourDepthFor(8, false), ColourDepth::eight);
    EXPECT_EQ(colourDepthFor(0, false), ColourDepth::none);
}

struct StyleCase {
    const char* what;
    Cell cell;
    ColourDepth depth;
    // Whether the terminal can show block characters. Without them a picture cell has to become a
    // blank or a plain character.
    bool blocks;
    StyledCell styled;
};

TEST(TerminalStyle, EachTerminalShowsTextAsTextAndThePictureAsItCan) {
    constexpr char32_t upper = upperHalfBlock, lower = U'\u2584', full = U'\u2588';
    // Without colours brightness becomes a shade, from a blank for black to a full block for
    // white, or a dot for lit cells without block characters. A colour of -1 means none is set.
    // With eight colours a bright background is not possible, so white below blue becomes a lower
    // half block with bold white in front. With colours but no blocks the colour covering more of
    // the cell fills it: one yellow quarter on blue is blue, and two equal halves take the
    // foreground.
    const StyleCase cases[] = {
        {"text, no colours", {U'a', 15, 0, true}, ColourDepth::none, true, {U'a', -1, -1, false}},
        {"a blank in a text", {U' ', 15, 0, true}, ColourDepth::none, true, {U' ', -1, -1, false}},
        {"black", {U' ', 0, 0}, ColourDepth::none, true, {U' ', -1, -1, false}},
        {"blue background", {U' ', 1, 1}, ColourDepth::none, true, {U'\u2591', -1, -1, false}},
        {"green podium", {U' ', 2, 2}, ColourDepth::none, true, {U'\u2592', -1, -1, false}},
        {"light grey", {U' ', 7, 7}, ColourDepth::none, true, {U'\u2593', -1, -1, false}},
        {"white", {U' ', 15, 15}, ColourDepth::none, true, {full, -1, -1, false}},
        {"black line on blue", {upper, 0, 1}, ColourDepth::none, true, {lower, -1, -1, false}},
        {"blue, no block characters",
         {U' ', 1, 1},
         ColourDepth::none,
         false,
         {U'.', -1, -1, false}},
        {"yellow quarter, no blocks",
         {U'\u2598', 14, 1},
         ColourDepth::none,
         false,
         {U'.', -1, -1, false}},
        {"white text, 8 colours",
         {U'x', 15, 0, true},
         ColourDepth::eight,
         true,
         {U'x', 7, 0, true}},
        {"white below blue, 8 colours",
         {upper, 1, 15},
         ColourDepth::eight,
         true,
         {lower, 7, 4, true}},
        {"white, 8 colours", {U' ', 15, 15}, ColourDepth::eight, true, {full, 7, 7, true}},
        {"blue, 8 colours", {U' ', 1, 1}, ColourDepth::eight, true, {U' ', 4, 4, false}},
        {"half red half green, no blocks",
         {upper, 4, 2},
         ColourDepth::sixteen,
         false,
         {U' ', 1, 1, false}},
        {"yellow quarter, no blocks",
         {U'\u2598', 14, 1},
         ColourDepth::sixteen,
         false,
         {U' ', 4, 4, false}},
        {"a full block is its colour",
         {full, 12, 3},
         ColourDepth::sixteen,
         true,
         {U' ', 9, 9, false}},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(styleCell(c.cell, c.depth, c.blocks), c.styled);
    }
}

// On eight colours a bright colour shows only as a bold foreground: every colour must look the
// same wherever it is, whichever symbol and colours a picture cell has.
struct Look {
    // The terminal's colour number, not the game's, so that a styled cell can be compared with it
    // directly.
    int colour;
    bool bold;
    bool operator==(const Look&) const = default;
};

TEST(TerminalStyle, EightColoursShowEachColourOneWay) {
    // What a colour must look like everywhere: the game's 12 is the terminal's 1 in bold, and 4 is
    // the same 1 without bold.
    const auto expectedLook = [](int colour) {
        return Look{terminalColour(colour, ColourDepth::eight), colour >= 8};
    };
    for (int foreground = 0; foreground < colourCount; ++foreground) {
        for (int background = 0; background < colourCount; ++background) {
            if (foreground >= 8 && background >= 8 && foreground != background)
                continue;  // two bright colours cannot both be shown
            for (unsigned quarters = 0; quarters < 16; ++quarters) {
                const Cell cell{quadrantSymbol(quarters), static_cast<std::uint8_t>(foreground),
                                static_cast<std::uint8_t>(background)};
                const StyledCell styled = styleCell(cell, ColourDepth::eight, true);
                // Styling may swap the colours and turn the symbol round, so the quarters are read
                // back from the result. If it is not a quarter symbol, value() throws and the test
                // fails.
                const unsigned shownQuarters = symbolQuarters(styled.character).value();
                for (unsigned quarter = 0; quarter < 4; ++quarter) {
                    // Whether this quarter shows the foreground in the cell as asked for; shownSet
                    // says the same for the cell as styled. The two may differ as long as the
                    // colour seen is right.
                    const bool set = (quarters >> quarter) & 1u;
                    const bool shownSet = (shownQuarters >> quarter) & 1u;
                    // Bold affects only the foreground, so a quarter showing the background counts
                    // as not bold.
                    const Look shown = shownSet ? Look{styled.foreground, styled.bold}
                                                : Look{styled.background, false};
                    SCOPED_TRACE(std::to_string(foreground) + " on " + std::to_string(background) +
                                 ", quarters " + std::to_string(quarters));
                    // For an upper half block of blue over white the lower quarters are not set
                    // and must look white. They are styled as the set quarters of a lower half
                    // block in bold 7, which gives the expected look.
                    EXPECT_EQ(shown, expectedLook(set ? foreground : background));
                }
            }
        }
    }
}

}  // namespace
}  // namespace ww::terminal
