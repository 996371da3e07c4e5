/*
 * Checks the text grid of 25 rows and 40 columns together with the picture beneath it. Printing
 * draws glyphs, records their text and stamps each cell, and drawing over a cell removes its text
 * again. A full row leaves the cursor in column 41, a pending wrap that the next print resolves.
 * Line ends on row 24 scroll rows 1 to 24, while row 25 stays.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/runtime/runtime_fixture.h"

namespace ww {
namespace {

using testing::textRow;
using testing::trimmedRow;

class TextScreenTest : public testing::RuntimeTest {
  protected:
    // The queued x ends the key wait of those tests that run into a fatal stop.
    void SetUp() override { start(testing::typed("x")); }
    void expectCursor(int row, int column) {
        EXPECT_EQ(screen().cursorRow, row);
        EXPECT_EQ(screen().cursorColumn, column);
    }
};

TEST_F(TextScreenTest, FortyCharactersWithNewlineChangeTheLineOnce) {
    // The text fills the row and leaves a pending wrap; the newline uses it up and does not add a
    // second row.
    printText(std::string(40, 'a'), true);
    expectCursor(2, 1);
    EXPECT_EQ(textRow(1), std::string(40, 'a'));
}

TEST_F(TextScreenTest, EightyBlanksFromRow22ReachRow24WithoutScrolling) {
    locate(21, 1);
    printText("keep", false);
    locate(22, 1);
    // The blanks fill rows 22 and 23, and the line end leads to row 24. A scroll would have moved
    // "keep" to row 20.
    printText(std::string(80, ' '), true);
    expectCursor(24, 1);
    EXPECT_EQ(trimmedRow(21), "keep");
}

TEST_F(TextScreenTest, FourLinesFromRow21ScrollOnceAtTheFourth) {
    locate(1, 1);
    printText("top", true);
    locate(21, 1);
    // The first three line ends move from row 21 to 24; the fourth scrolls, which takes "one" from
    // row 21 to 20.
    for (const char* text : {"one", "two", "three", "four"})
        printText(text, true);
    expectCursor(24, 1);
    EXPECT_EQ(trimmedRow(20), "one");
    EXPECT_EQ(trimmedRow(23), "four");
    EXPECT_EQ(trimmedRow(24), "");
    EXPECT_EQ(trimmedRow(1), "");  // "top" has left the window
}

TEST_F(TextScreenTest, ScrollMovesPicturesAndClearsTheLastRow) {
    floodFill(1, 1, 1, -1);  // every pixel blue
    locate(24, 1);
    printText("", true);
    EXPECT_EQ(pixel(0, 0), 1);
    EXPECT_EQ(pixel(319, 183), 1);
    EXPECT_EQ(pixel(0, 184), 0);
    EXPECT_EQ(pixel(319, 191), 0);
    EXPECT_EQ(pixel(0, 192), 1);  // row 25 never scrolls
}

// The write stamps tell when each cell was written: the same text written again is newer, and a
// scroll takes the stamps along with the text.
TEST_F(TextScreenTest, WriteStampsGrowWithEachGlyphAndScrollWithTheText) {
    // The view is fetched anew on each call, so a stamp read after a print or scroll is the
    // current one.
    const auto stamp = [](int row, int column) {
        return (*currentView().writes)[static_cast<std::size_t>(cellIndex(row, column))];
    };
    locate(24, 1);
    printText("ab", false);
    const std::uint64_t first = stamp(24, 1);
    EXPECT_EQ(stamp(24, 2), first + 1);
    locate(24, 1);
    printText("a", false);
    EXPECT_GT(stamp(24, 1), stamp(24, 2));
    const std::uint64_t again = stamp(24, 1);
    printText("", true);  // the line end on row 24 scrolls
    EXPECT_EQ(stamp(23, 1), again);
    EXPECT_EQ(stamp(23, 2), first + 1);
    // A stamp of 0 marks a cell with nothing written: row 24 was cleared by the scroll, and row 25
    // was not printed to.
    EXPECT_EQ(stamp(24, 1), 0u);
    EXPECT_EQ(stamp(25, 1), 0u);
}

// The very first glyph of a program's run too: the case runs in a process of its own.
TEST(TextScreenFreshRun, TheFirstGlyphOfTheRunIsStampedAsWritten) {
    // This style runs the test program again for the child, so the glyphs printed by earlier tests
    // have not advanced its stamps.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testing::CallLogPlatform platform;
            attachPlatform(platform);
            setGraphicsMode();
            printText("a", false);
            std::_Exit((*currentView().writes)[0] != 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TextScreenTest, TextEndingInColumn40WrapsTheNextItemAndScrollsOnRow24) {
    locate(24, 31);
    printText("0123456789", false);
    // Column 41 is the pending wrap: the scroll waits until X is printed.
    expectCursor(24, 41);
    printText("X", false);
    expectCursor(24, 2);
    EXPECT_EQ(trimmedRow(23), std::string(30, ' ') + "0123456789");
    EXPECT_EQ(trimmedRow(24), "X");
}

TEST_F(TextScreenTest, EmptyTextWithNewlineInPendingWrapMovesOneRow) {
    locate(5, 1);
    printText(std::string(40, 'b'), false);
    printText("", true);
    expectCursor(6, 1);
}

TEST_F(TextScreenTest, NumberAtColumn39MovesWhole) {
    locate(3, 39);
    // The number is three characters with its sign place and blank, and only two columns are left,
    // so it moves to row 4 as a whole.
    printNumber(Integer16{5}, false);
    expectCursor(4, 4);
    EXPECT_EQ(textRow(4).substr(0, 3), " 5 ");
}

TEST_F(TextScreenTest, LongTextBehindOtherTextStartsOnANewRowAndWraps) {
    locate(2, 1);
    printText(std::string(33, '-'), false);
    const std::string text = std::string(40, 'y') + std::string(16, 'z');
    // Seven columns are free behind the dashes, but the 56 characters do not start there: 40 fill
    // row 3 and 16 go to row 4.
    printText(text, false);
    EXPECT_EQ(textRow(3), std::string(40, 'y'));
    EXPECT_EQ(trimmedRow(4), std::string(16, 'z'));
    expectCursor(4, 17);
}

TEST_F(TextScreenTest, Row25PrintsThenTheLineEndScrollsRowsAbove) {
    locate(24, 1);
    printText("above", false);
    locate(25, 1);
    // The line end on row 25 scrolls the rows above it and puts the cursor on row 24, so "above"
    // moves to 23 and "bottom" stays.
    printText("bottom", true);
    expectCursor(24, 1);
    EXPECT_EQ(trimmedRow(25), "bottom");
    EXPECT_EQ(trimmedRow(23), "above");
}

TEST_F(TextScreenTest, ClearScreenInPendingWrapStartsAtHome) {
    locate(10, 1);
    printText(std::string(40, 'c'), false);
    // The line moves the last point away from the middle of the screen, so that its return there
    // can be seen.
    drawLine(0, 0, 5, 5, 2);
    clearScreen();
    printText("home", false);
    EXPECT_EQ(trimmedRow(1), "home");
    EXPECT_EQ(trimmedRow(10), "");
    EXPECT_EQ(screen().lastPoint, (Point{160, 100}));
}

TEST_F(TextScreenTest, GlyphsReplaceTheirCellWhiteOnBlack) {
    // On a blue ground the black of a blank is seen to be drawn, and a pixel outside the cell
    // shows that its neighbour is untouched.
    floodFill(1, 1, 1, -1);
    locate(1, 1);
    printText(" ", false);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixel(x, y), 0);
    }
    printText("\xDB", false);  // the full block
    for (int y = 0; y < 8; ++y) {
        for (int x = 8; x < 16; ++x)
            EXPECT_EQ(pixel(x, y), 15);
    }
    EXPECT_EQ(pixel(16, 0), 1);
}

TEST_F(TextScreenTest, DrawingIntoACellForgetsItsText) {
    locate(1, 1);
    printText("ab", false);
    // The point at x = 9 lies in column 2, pixels 8 to 15, so only the b is forgotten.
    drawLine(9, 0, 9, 0, 4);
    EXPECT_EQ(textRow(1).substr(0, 2), "a ");
}

// The stop's text stays for a pause that no key typed ahead can cut short, and the key that
// ends it must be typed after the pause.
TEST_F(TextScreenTest, AFatalStopPausesThenWaitsForAKeyTypedAfterThePause) {
    // The calls made while the fixture started are left out of the comparison.
    const std::size_t before = platform().calls().size();
    // A row of 0 serves here only to cause a fatal stop.
    EXPECT_EQ(statusOf([&] { locate(0, 1); }), 0);
    using Kind = PlatformCall::Kind;
    const std::vector<PlatformCall> expected{
        {Kind::discard, {}, {}, 0},
        {Kind::present, PresentMoment::pause, {}, 0},
        {Kind::hold, {}, std::chrono::milliseconds(500), 0},
        {Kind::discard, {}, {}, 0},
        {Kind::present, PresentMoment::keyWait, {}, 0},
        {Kind::present, PresentMoment::end, {}, 1},
    };
    EXPECT_EQ(testing::callsFrom(platform(), before), expected);
}

TEST_F(TextScreenTest, SetGraphicsModeStartsAFreshScreen) {
    locate(25, 40);  // the grid's last cell is in it
    printText("x", false);
    drawLine(0, 0, 5, 5, 2);
    setGraphicsMode();
    EXPECT_EQ(screen().picture, Picture{});
    EXPECT_TRUE(testing::currentFrame().textIsEmpty());
    expectCursor(1, 1);
    EXPECT_EQ(screen().lastPoint, (Point{160, 100}));
}

TEST_F(TextScreenTest, LocateOutsideTheGridIsAFatalError) {
    // Each pair is one step outside the grid. Column 41 is refused here although the cursor itself
    // can stand there after a full row.
    for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 41}}) {
        // Each stop closes the screen and uses up its key, so every pair needs a fresh start.
        start(testing::typed("x"));
        EXPECT_EQ(statusOf([&] { locate(row, column); }), 0);
        EXPECT_EQ(trimmedRow(2), "Unzul\x84ssiger Funktionsaufruf");
        EXPECT_EQ(trimmedRow(3), "");
        EXPECT_EQ(trimmedRow(4),
                  "Beliebige Taste zum Fortsetzen dr\x81"
                  "cken");
        EXPECT_FALSE(screen().active);
    }
}

}  // namespace
}  // namespace ww
