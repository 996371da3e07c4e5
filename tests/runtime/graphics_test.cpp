// The primitives to the pixel: the line's 3/4 threshold, boxes, the 4-connected fill and the
// wheel whose eight sectors must come out closed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/runtime/runtime_fixture.h"

namespace ww {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

int colourAt(int x, int y) {
    return screenState().picture[pixelIndex(x, y)];
}

// Scans the whole picture, so comparing the result with an expected set finds missing pixels as
// well as stray ones. That only works if the colour tested is not already used elsewhere in the
// picture.
PixelSet pixelsOfColour(int colour) {
    PixelSet pixels;
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            if (colourAt(x, y) == colour)
                pixels.insert({x, y});
        }
    }
    return pixels;
}

PixelSet changedPixels(const Picture& before) {
    PixelSet pixels;
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            if (colourAt(x, y) != before[pixelIndex(x, y)])
                pixels.insert({x, y});
        }
    }
    return pixels;
}

// The 4-connected region around (x, y) of pixels not of the border colour, found the plain way:
// true for each pixel in it.
std::vector<bool> regionMask(int x, int y, int border) {
    // Starts all false and doubles as the visited marker, which is what ends the loop.
    std::vector<bool> region(static_cast<std::size_t>(pictureWidth * pictureHeight));
    std::vector<std::pair<int, int>> todo{{x, y}};
    while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        // Neighbours are pushed unchecked, so the bounds test must come before pixelIndex and
        // colourAt see them.
        if (px < 0 || px >= pictureWidth || py < 0 || py >= pictureHeight)
            continue;
        const auto index = static_cast<std::size_t>(pixelIndex(px, py));
        // A pixel can be pushed by several neighbours, and only its first visit counts. A start on
        // the border colour ends here too and leaves the region empty.
        if (colourAt(px, py) == border || region[index])
            continue;
        region[index] = true;
        todo.insert(todo.end(), {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}});
    }
    return region;
}

// The region as coordinates, so that it can be compared directly with changedPixels and
// pixelsOfColour.
PixelSet regionAround(int x, int y, int border) {
    const std::vector<bool> region = regionMask(x, y, border);
    PixelSet pixels;
    for (int py = 0; py < pictureHeight; ++py) {
        for (int px = 0; px < pictureWidth; ++px) {
            if (region[static_cast<std::size_t>(pixelIndex(px, py))])
                pixels.insert({px, py});
        }
    }
    return pixels;
}

// A cleared picture; one key waits for a fatal stop.
class GraphicsTest : public testing::RuntimeTest {
  protected:
    void SetUp() override {
        start({characterKey('x')});
        clearScreen();
    }
};

// colourAt(t) = (x1 + t, y1 + s * floor(t * |dy| / dx + 3/4)) from the left end, with x and y
// exchanged for steep lines.
PixelSet formulaLine(int x1, int y1, int x2, int y2) {
    // Starting from the left end makes the pixels independent of the direction of the call, and
    // leaves only y with a sign to track. Vertical lines are not swapped; s turns them up or down.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const long long dx = x2 - x1;
    const long long dy = y2 - y1;
    const int s = dy < 0 ? -1 : 1;
    // The wide type is needed in offset: for ends at -32768 and 32767 the product 4 * t * minor
    // reaches about 1.7e10, beyond 32 bits.
    const long long ady = std::abs(dy);
    // Both offsets are >= 0, so integer division is the floor.
    const auto offset = [](long long t, long long minor, long long major) {
        // This is t * minor / major + 3/4 over the common denominator 4 * major. For (0, 0) to (4,
        // 1), t = 0 gives 12 / 16 = 0 and t = 1 gives 16 / 16 = 1. Major is 0 only for a line of
        // one point, which has no offset.
        return major == 0 ? 0 : static_cast<int>((4 * t * minor + 3 * major) / (4 * major));
    };
    PixelSet pixels;
    // The longer axis gets one pixel per step. Exact diagonals and single points take the other
    // branch, where a single point runs the loop once, for t = 0.
    if (ady < dx) {
        for (long long t = 0; t <= dx; ++t) {
            pixels.insert({x1 + static_cast<int>(t), y1 + s * offset(t, ady, dx)});
        }
    } else {
        for (long long t = 0; t <= ady; ++t) {
            pixels.insert({x1 + offset(t, dx, ady), y1 + s * static_cast<int>(t)});
        }
    }
    return pixels;
}

// The same rule in its integer form, walked step by step.
PixelSet steppedLine(int x1, int y1, int x2, int y2) {
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = x2 - x1;
    const int s = y2 < y1 ? -1 : 1;
    const int ady = std::abs(y2 - y1);
    PixelSet pixels;
    int x = x1;
    int y = y1;
    if (ady < dx) {
        // While column i is plotted, d is 4 * (i + 1) * ady - dx - 4 * dx * k, with k the y steps
        // so far. It is >= 0 exactly when the formula's offset grows at the next column. For (0,
        // 0) to (4, 1) it starts at 0, so y moves at once, then d runs -12, -8, -4, 0.
        int d = 4 * ady - dx;
        for (int i = 0; i <= dx; ++i) {
            // The pixel is stored before the step, so the move made after the last column is not
            // seen.
            pixels.insert({x, y});
            if (d >= 0) {
                y += s;
                d += 4 * (ady - dx);
            } else {
                d += 4 * ady;
            }
            ++x;
        }
    } else {
        // The same rule with the axes exchanged: y moves on each step and d decides when x
        // follows.
        int d = 4 * dx - ady;
        for (int i = 0; i <= ady; ++i) {
            pixels.insert({x, y});
            if (dx > 0 && d >= 0) {
                ++x;
                d += 4 * (dx - ady);
            } else {
                d += 4 * dx;
            }
            y += s;
        }
    }
    return pixels;
}

// Clips after the whole line has been worked out, so the expected pixels keep the steps of the
// unclipped line. A line restarted from the picture's edge could round differently.
PixelSet insidePictureOnly(const PixelSet& pixels) {
    PixelSet inside;
    for (const auto& [x, y] : pixels) {
        if (x >= 0 && x < pictureWidth && y >= 0 && y < pictureHeight)
            inside.insert({x, y});
    }
    return inside;
}

// ---- Lines ---------------------------------------------------------------------------------

TEST_F(GraphicsTest, LineAdvancesPastAQuarterPixelEitherWay) {
    // floor(t / 4 + 3/4) is 0 at t = 0 and 1 for t = 1 to 4. Rounding to the nearest row would
    // still give 0 at t = 1.
    const PixelSet expected{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}};
    drawLine(0, 0, 4, 1, 7);
    EXPECT_EQ(pixelsOfColour(7), expected);
    EXPECT_EQ(screenState().lastPoint, (Point{4, 1}));

    // Without clearing, pixels left by the first line would hide any that the reversed one misses.
    clearScreen();
    drawLine(4, 1, 0, 0, 7);
    EXPECT_EQ(pixelsOfColour(7), expected);
    // The last point is the second end as passed, although both directions give the same pixels.
    EXPECT_EQ(screenState().lastPoint, (Point{0, 0}));
}

struct LineCase {
    int x1, y1, x2, y2;
};
// GoogleTest finds this by argument type and uses it to show the parameter in readable form. It
// must stay in the namespace of LineCase.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
}

// The fixture is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class LineTableTest : public GraphicsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTableTest, FollowsTheThresholdFormulaInBothDirections) {
    const LineCase c = GetParam();
    const PixelSet expected = formulaLine(c.x1, c.y1, c.x2, c.y2);
    drawLine(c.x1, c.y1, c.x2, c.y2, 5);
    EXPECT_EQ(pixelsOfColour(5), expected);
    EXPECT_EQ(screenState().lastPoint, (Point{c.x2, c.y2}));

    clearScreen();
    drawLine(c.x2, c.y2, c.x1, c.y1, 5);
    EXPECT_EQ(pixelsOfColour(5), expected);
}

// Each row is drawn in both directions by the test, so a row's reverse need not be listed.
INSTANTIATE_TEST_SUITE_P(AllOctants, LineTableTest,
                         ::testing::Values(LineCase{100, 100, 150, 113},  // shallow, down
                                           LineCase{100, 100, 150, 87},   // shallow, up
                                           LineCase{100, 100, 113, 150},  // steep, down
                                           LineCase{100, 100, 113, 50},   // steep, up
                                           LineCase{100, 100, 50, 113},   // leftwards, down
                                           LineCase{100, 100, 87, 50},    // leftwards, steep up
                                           LineCase{10, 10, 40, 40},      // diagonal
                                           LineCase{40, 10, 10, 40},      // anti-diagonal
                                           LineCase{3, 7, 300, 7},        // horizontal
                                           LineCase{9, 190, 9, 2},        // vertical, upwards
                                           LineCase{124, 91, 195, 148},   // the wheel's spokes
                                           LineCase{124, 148, 195, 91},
                                           LineCase{50, 60, 50, 60}));  // one point

TEST_F(GraphicsTest, IntegerStepsMatchTheFormulaForEveryShortLine) {
    // 25 by 25 lines, including the single point at dx = dy = 0. Starting from (50, 50) they stay
    // between 38 and 62, so nothing is clipped and the sets can be compared whole.
    for (int dx = -12; dx <= 12; ++dx) {
        for (int dy = -12; dy <= 12; ++dy) {
            clearScreen();
            drawLine(50, 50, 50 + dx, 50 + dy, 9);
            EXPECT_EQ(pixelsOfColour(9), steppedLine(50, 50, 50 + dx, 50 + dy))
                << "dx " << dx << " dy " << dy;
        }
    }
}

TEST_F(GraphicsTest, LineLeavingThePictureDrawsOnlyItsInsidePart) {
    // The last two run across the full 16-bit range, with dx = 65535. The third follows x = y and
    // crosses the picture; on the fourth x + y is -1 throughout, so it misses the picture and the
    // expected set is empty.
    const std::array<LineCase, 4> cases{{
        {-100, -30, 400, 170},
        {300, -50, 10, 250},
        {-32768, -32768, 32767, 32767},
        {-32768, 32767, 32767, -32768},
    }};
    for (const LineCase& c : cases) {
        clearScreen();
        drawLine(c.x1, c.y1, c.x2, c.y2, 3);
        EXPECT_EQ(pixelsOfColour(3), insidePictureOnly(formulaLine(c.x1, c.y1, c.x2, c.y2)))
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST_F(GraphicsTest, LineWhollyOutsideDrawsNothing) {
    // Spans the full width, but its y only rises from -10 to -1, so it stays above the top row.
    drawLine(-50, -10, 400, -1, 3);
    // Column 320 is the first one past the right edge. The last point still moves there,
    // unclipped.
    drawLine(320, 0, 320, 199, 3);
    EXPECT_TRUE(pixelsOfColour(3).empty());
    EXPECT_EQ(screenState().lastPoint, (Point{320, 199}));
}

TEST_F(GraphicsTest, MinusOneDrawsInWhite) {
    drawLine(0, 5, 9, 5, -1);
    EXPECT_EQ(pixelsOfColour(15), formulaLine(0, 5, 9, 5));
}

TEST_F(GraphicsTest, DrawingOverPrintedTextForgetsTheCellsItCrosses) {
    locate(2, 1);
    printText("ABC", false);
    // Cells are 8 pixels wide and high and counted from 1, so pixels 8 to 15 belong to row 2,
    // column 2. The neighbours A and C must keep their text.
    drawLine(8, 8, 15, 15, 4);  // through row 2, column 2 only
    const TextMap& text = screenState().text;
    EXPECT_EQ(text[cellIndex(2, 1)], 'A');
    EXPECT_EQ(text[cellIndex(2, 2)], noText);
    EXPECT_EQ(text[cellIndex(2, 3)], 'C');
}

// ---- Boxes ---------------------------------------------------------------------------------

TEST_F(GraphicsTest, BoxIsTheSameOutlineFromAnyPairOfCorners) {
    // The corners are inserted by both loops; the set keeps each of them once, which the size
    // check below relies on.
    PixelSet outline;
    for (int x = 20; x <= 60; ++x) {
        outline.insert({x, 30});
        outline.insert({x, 45});
    }
    for (int y = 30; y <= 45; ++y) {
        outline.insert({20, y});
        outline.insert({60, y});
    }
    const std::array<LineCase, 4> corners{{
        {20, 30, 60, 45},
        {60, 45, 20, 30},
        {60, 30, 20, 45},
        {20, 45, 60, 30},
    }};
    for (const LineCase& c : corners) {
        clearScreen();
        drawBox(c.x1, c.y1, c.x2, c.y2, 2);
        EXPECT_EQ(pixelsOfColour(2), outline) << c.x1 << "," << c.y1;
        // Counts the untouched pixels, so anything drawn off the outline is noticed whatever its
        // colour.
        EXPECT_EQ(pixelsOfColour(0).size(), pictureWidth * pictureHeight - outline.size());
        EXPECT_EQ(screenState().lastPoint, (Point{c.x2, c.y2}));
    }
}

TEST_F(GraphicsTest, BoxKeepsItsInsideAndClipsAtTheEdge) {
    // Gives the box a background other than the cleared 0, so an inside that was kept can be told
    // from one that was wiped.
    floodFill(1, 1, 6, -1);
    drawBox(300, 190, 340, 210, 2);
    // Only the top and left sides reach into the picture. The sides at x = 340 and y = 210 must
    // vanish, not be moved to the picture's edge.
    PixelSet visible;
    for (int x = 300; x < pictureWidth; ++x)
        visible.insert({x, 190});
    for (int y = 190; y < pictureHeight; ++y)
        visible.insert({300, y});
    EXPECT_EQ(pixelsOfColour(2), visible);
    EXPECT_EQ(colourAt(310, 195), 6);
}

// ---- Flood fill ----------------------------------------------------------------------------

TEST_F(GraphicsTest, FillWithoutBorderTurnsAClearedScreenWhole) {
    floodFill(1, 1, 1, -1);
    EXPECT_EQ(pixelsOfColour(1).size(), static_cast<std::size_t>(pictureWidth * pictureHeight));
    EXPECT_EQ(screenState().lastPoint, (Point{1, 1}));
}

// The border -1 is the paint colour.
TEST_F(GraphicsTest, FillInsideABoxStaysInside) {
    // Paint and outline are both 2, so the explicit border and -1 must give the same solid
    // rectangle, outline included.
    for (const int border : {2, -1}) {
        clearScreen();
        drawBox(10, 10, 50, 40, 2);
        floodFill(30, 20, 2, border);
        for (int y = 0; y < pictureHeight; ++y) {
            for (int x = 0; x < pictureWidth; ++x) {
                const bool inBox = x >= 10 && x <= 50 && y >= 10 && y <= 40;
                // ASSERT stops at the first wrong pixel, where EXPECT could report thousands.
                ASSERT_EQ(colourAt(x, y), inBox ? 2 : 0) << x << "," << y << ", border " << border;
            }
        }
    }
}

TEST_F(GraphicsTest, FillThatCannotStartChangesNothing) {
    drawBox(10, 10, 50, 40, 2);
    const Picture before = screenState().picture;
    floodFill(10, 20, 5, 2);  // on the border
    EXPECT_TRUE(changedPixels(before).empty());
    // The last point moves to the requested start even when nothing is painted, and below even
    // when that start lies outside the picture.
    EXPECT_EQ(screenState().lastPoint, (Point{10, 20}));
    // These starts are each one pixel beyond the left, right and bottom edges.
    floodFill(-1, 20, 5, 2);
    floodFill(320, 20, 5, 2);
    floodFill(20, 200, 5, 2);
    EXPECT_TRUE(changedPixels(before).empty());
    EXPECT_EQ(screenState().lastPoint, (Point{20, 200}));
}

TEST_F(GraphicsTest, PaintMinusOneIsWhiteAndBoundsItself) {
    drawBox(10, 10, 50, 40, 15);
    // The paint -1 becomes 15 and the border -1 follows it, so the outline drawn in 15 holds the
    // fill.
    floodFill(30, 20, -1, -1);
    EXPECT_EQ(colourAt(30, 20), 15);
    EXPECT_EQ(colourAt(5, 5), 0);
}

TEST_F(GraphicsTest, FillEndsOnARegionThatAlreadyHoldsThePaint) {
    drawBox(10, 10, 50, 40, 2);
    floodFill(30, 20, 4, 2);
    const Picture before = screenState().picture;
    // The whole region already holds colour 4. The fill must still come to an end and leave the
    // picture as it was.
    floodFill(30, 20, 4, 2);
    EXPECT_TRUE(changedPixels(before).empty());

    // A region partly in the paint colour is painted through to its border.
    drawLine(20, 11, 20, 39, 7);
    drawLine(40, 11, 40, 39, 4);
    // Starts left of the column of 7s at x = 20, which reaches from side to side of the box. The
    // pixels beyond can only be reached through that column, so paint-coloured pixels must not act
    // as a wall when the border is another colour.
    floodFill(15, 20, 7, 2);
    for (int y = 11; y <= 39; ++y) {
        for (int x = 11; x <= 49; ++x)
            ASSERT_EQ(colourAt(x, y), 7) << x << "," << y;
    }
    EXPECT_EQ(colourAt(5, 5), 0);
}

// What one fill painted is open again to the next, down to its last row: here the second fill
// must pass the first one's bottom row to reach the rows below the line that was its border.
TEST_F(GraphicsTest, AFillLeavesNothingOfItsOwnForTheNextFill) {
    drawLine(0, 100, 319, 100, 2);
    floodFill(10, 10, 4, 2);
    // Repaints the dividing line in the paint colour. No pixel of border colour 2 is left, so the
    // second fill must cover the whole picture.
    drawLine(0, 100, 319, 100, 4);
    floodFill(10, 10, 4, 2);
    EXPECT_EQ(pixelsOfColour(4).size(), static_cast<std::size_t>(pictureWidth * pictureHeight));
}

TEST_F(GraphicsTest, FillDoesNotSlipThroughADiagonalLine) {
    // The pixels (n, n) touch only at their corners. A fill that also stepped diagonally could
    // pass from (1, 0) to (0, 1); one that moves only sideways, up and down cannot.
    drawLine(0, 0, 199, 199, 3);
    floodFill(100, 0, 6, 3);
    EXPECT_EQ(colourAt(0, 1), 0);
    EXPECT_EQ(colourAt(198, 199), 0);
    EXPECT_EQ(colourAt(1, 0), 6);
    EXPECT_EQ(colourAt(319, 199), 6);
}

// The picture and text map that a fill must leave: the region around the start painted, pixel
// by pixel, and the text of every cell it touches forgotten.
ScreenState filledThePlainWay(ScreenState screen, int x, int y, int paint, int border) {
    const std::vector<bool> region = regionMask(x, y, border);
    for (int py = 0; py < pictureHeight; ++py) {
        for (int px = 0; px < pictureWidth; ++px) {
            if (!region[static_cast<std::size_t>(pixelIndex(px, py))])
                continue;
            screen.picture[pixelIndex(px, py)] = static_cast<std::uint8_t>(paint);
            // Applies to each pixel of the region, even one that already held the paint. Pixel (8,
            // 15) clears row 2, column 2.
            screen.text[cellIndex(py / cellSize + 1, px / cellSize + 1)] = noText;
        }
    }
    return screen;
}

// Pictures of random lines and boxes in four colours, text over them, and fills from random
// points: the paint colour often stands in the region already, and is often the border too.
TEST_F(GraphicsTest, FillsRandomPicturesAsThePlainFillDoes) {
    // A fixed seed repeats the same sequence on each run, so a trial number in a failure message
    // can be run again.
    std::mt19937 random(20261224);
    // Gives 0 to below - 1; below must be greater than 0.
    const auto any = [&random](int below) {
        return static_cast<int>(random() % static_cast<unsigned>(below));
    };
    for (int trial = 0; trial < 200; ++trial) {
        clearScreen();
        const bool whole = trial % 40 == 0;  // small pictures are tangled, whole ones are large
        const int width = whole ? pictureWidth : 48;
        const int height = whole ? pictureHeight : 40;
        // Between 0 and 39 strokes, counted down, with each multiple of four a box and the rest
        // lines. With none, the fill meets a picture without lines or boxes.
        for (int stroke = any(40); stroke > 0; --stroke) {
            const int x1 = any(width), y1 = any(height), x2 = any(width), y2 = any(height);
            if (stroke % 4 == 0)
                drawBox(x1, y1, x2, y2, any(4));
            else
                drawLine(x1, y1, x2, y2, any(4));
        }
        locate(1 + any(5), 1 + any(5));
        printText("Kiwi", false);
        // The start may fall on the border colour. The expected region is then empty and the fill
        // must change neither picture nor text.
        const int x = any(width), y = any(height), paint = any(4), border = any(4);
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Must be worked out before floodFill, because the region is read from the current
        // picture.
        const ScreenState expected = filledThePlainWay(screenState(), x, y, paint, border);
        floodFill(x, y, paint, border);
        ASSERT_EQ(screenState().picture, expected.picture);
        ASSERT_EQ(screenState().text, expected.text);
    }
}

// ---- Circle and the wheel ------------------------------------------------------------------

class WheelTest : public GraphicsTest {
  protected:
    void SetUp() override {
        // The base set-up starts the runtime and clears the picture, so it has to run before
        // anything is drawn.
        GraphicsTest::SetUp();
        floodFill(1, 1, 1, -1);
        drawCircle(160, 120, 50, 0);
        drawLine(110, 120, 210, 120, 0);
        // The vertical spoke ends on the rim. Radius 50 scales to (213 * 50 + 128) / 256 = 42
        // rows, and 120 - 42 = 78, 120 + 42 = 162.
        drawLine(160, 78, 160, 162, 0);
        drawLine(124, 91, 195, 148, 0);
        drawLine(124, 148, 195, 91, 0);
    }

    // One point per sector, two in each quarter around the centre (160, 120). The sector test
    // fails if two of them share a sector or one is missed.
    static constexpr std::array<std::pair<int, int>, 8> fillPoints{{
        {169, 130},
        {180, 115},
        {185, 130},
        {150, 130},
        {130, 130},
        {130, 110},
        {145, 90},
        {165, 90},
    }};
};

TEST_F(WheelTest, RimSpansItsStatedExtents) {
    // Each extent starts beyond the opposite end, so the first matching pixel replaces it, and a
    // row or column without pixels fails the checks.
    int left = pictureWidth, right = -1, top = pictureHeight, bottom = -1;
    for (const auto& [x, y] : pixelsOfColour(0)) {
        if (y == 120) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (x == 160) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(left, 110);
    EXPECT_EQ(right, 210);
    EXPECT_EQ(top, 78);
    EXPECT_EQ(bottom, 162);
    EXPECT_EQ(screenState().lastPoint, (Point{195, 91}));
}

TEST_F(WheelTest, EachFillPointPaintsExactlyItsOwnClosedSector) {
    // The rim is the border here. What is still blue but not in this region must lie inside the
    // wheel.
    const PixelSet outside = regionAround(0, 0, 0);
    PixelSet inside;
    for (const auto& p : pixelsOfColour(1)) {
        if (!outside.count(p))
            inside.insert(p);
    }
    ASSERT_FALSE(inside.empty());

    const Picture wheel = screenState().picture;
    PixelSet covered;
    for (const auto& [x, y] : fillPoints) {
        const PixelSet sector = regionAround(x, y, 0);
        floodFill(x, y, 4, 0);
        // Sectors are blue before the fill, so each painted pixel counts as changed, and a leak
        // over the rim or a spoke shows up as extra pixels.
        const PixelSet changed = changedPixels(wheel);
        EXPECT_EQ(changed, sector) << "fill at " << x << "," << y;
        EXPECT_EQ(pixelsOfColour(4), sector);
        for (const auto& p : changed) {
            EXPECT_TRUE(inside.count(p)) << "fill at " << x << "," << y << " leaked";
            // The insert reports false for a pixel an earlier sector has already claimed.
            EXPECT_TRUE(covered.insert(p).second) << "sectors overlap at " << x << "," << y;
        }
        // Restores the common starting picture; otherwise the next comparison with `wheel` would
        // include this sector too.
        floodFill(x, y, 1, 0);  // back to the wheel's blue
        ASSERT_TRUE(changedPixels(wheel).empty());
    }
    // Together the sectors must make up the whole inside, with no blue pixel left over.
    EXPECT_EQ(covered, inside);
}

TEST_F(WheelTest, SectorsKeepTheirShapeThroughRepeatedFlashes) {
    const PixelSet sector = regionAround(185, 130, 0);
    // None of these colours is used elsewhere in the wheel, so pixelsOfColour sees the sector
    // alone. Each fill after the first has to paint over the previous colour.
    for (int paint : {9, 14, 9, 3}) {
        floodFill(185, 130, paint, 0);
        EXPECT_EQ(pixelsOfColour(paint), sector);
    }
}

TEST_F(GraphicsTest, SmallCircleHasItsWorkedOutPixels) {
    // Radius 5 walked by hand: a(0..5) = 0, 1, 2, 2, 3, 4.
    const std::array<std::pair<int, int>, 8> quadrant{
        {{5, 0}, {5, 1}, {5, 2}, {4, 2}, {3, 3}, {2, 4}, {1, 4}, {0, 4}}};
    PixelSet expected;
    for (const auto& [across, down] : quadrant) {
        for (int sx : {-1, 1}) {
            for (int sy : {-1, 1})
                expected.insert({100 + sx * across, 50 + sy * down});
        }
    }
    drawCircle(100, 50, 5, 13);
    EXPECT_EQ(pixelsOfColour(13), expected);
}

// The midpoint rule by its geometry: going to column u, v stays while the midpoint (u, v - 1/2)
// lies inside the exact circle, u^2 + (v - 1/2)^2 < r^2, and drops by one otherwise.
PixelSet midpointCircle(int cx, int cy, int r) {
    // Scales a vertical distance by 213/256, with 128 added to round to nearest: a(5) = 1193 / 256
    // = 4. It expects t >= 0.
    const auto aspect = [](int t) { return (213 * t + 128) / 256; };
    PixelSet pixels;
    const auto plot = [&](int across, int down) {
        for (int sx : {-1, 1}) {
            for (int sy : {-1, 1})
                pixels.insert({cx + sx * across, cy + sy * down});
        }
    };
    int v = r;
    for (int u = 0;; ++u) {
        // The midpoint test multiplied by 4 to stay in integers. For r = 5, u = 2 gives 16 + 81 =
        // 97 < 100 and v stays 5; u = 3 gives 36 + 81 = 117 and v drops to 4.
        if (u > 0 && 4 * u * u + (2 * v - 1) * (2 * v - 1) >= 4 * r * r)
            --v;
        plot(v, aspect(u));
        // The second half of the quadrant is scaled separately, because only the vertical distance
        // shrinks; swapping the coordinates of finished pixels would give the wrong shape.
        plot(u, aspect(v));
        // Tested after plotting, so the pixels where the two halves meet are included. Radius 0
        // plots the centre and stops here at once.
        if (u >= v)
            break;
    }
    return pixels;
}

TEST_F(GraphicsTest, CircleFollowsTheMidpointRuleForManyRadii) {
    // At radius 95 the circle spans columns 65 to 255 and rows 21 to 179, so clipping does not
    // come into play.
    for (int r = 0; r <= 95; ++r) {
        clearScreen();
        drawCircle(160, 100, static_cast<Single>(r), 11);
        ASSERT_EQ(pixelsOfColour(11), midpointCircle(160, 100, r)) << "radius " << r;
    }
}

TEST_F(GraphicsTest, CircleRadiusRoundsToNearestWithTiesToEven) {
    // Clears first, so each returned set holds a single circle.
    const auto circle = [](Single radius) {
        clearScreen();
        drawCircle(160, 100, radius, 12);
        return pixelsOfColour(12);
    };
    const PixelSet fifty = circle(50);
    // 49.5 and 50.5 both lie halfway and go to the even 50, while 51.5 below goes to 52.
    EXPECT_EQ(circle(49.5f), fifty);
    EXPECT_EQ(circle(50.5f), fifty);
    EXPECT_EQ(circle(50.49f), fifty);
    EXPECT_NE(circle(50.51f), fifty);
    EXPECT_EQ(circle(51.5f), circle(52));
    EXPECT_EQ(circle(0.4f), (PixelSet{{160, 100}}));
    EXPECT_EQ(screenState().lastPoint, (Point{160, 100}));
}

TEST_F(GraphicsTest, CircleIsClippedAtThePictureAndMinusOneIsWhite) {
    drawCircle(0, 0, 30, -1);
    EXPECT_EQ(colourAt(30, 0), 15);
    EXPECT_EQ(colourAt(0, 25), 15);  // a(30) = 25
    // The centre becomes the last point but is not drawn.
    EXPECT_EQ(colourAt(0, 0), 0);
    drawCircle(160, 100, 32767, 2);  // every point far outside
    EXPECT_TRUE(pixelsOfColour(2).empty());
    EXPECT_EQ(screenState().lastPoint, (Point{160, 100}));
}

struct CircleError {
    Single radius;
    int colour;
    const char* message;
};
void PrintTo(const CircleError& c, std::ostream* out) {
    *out << "radius " << c.radius << ", colour " << c.colour;
}

class CircleErrorTest : public GraphicsTest, public ::testing::WithParamInterface<CircleError> {};

TEST_P(CircleErrorTest, StopsTheRunWithItsMessage) {
    const CircleError c = GetParam();
    // The circle's colour is 0 in most rows, so the background must differ from it for a drawn
    // pixel to show.
    floodFill(1, 1, 1, -1);
    try {
        drawCircle(160, 100, c.radius, c.colour);
        // A fatal stop arrives as a ProgramEnd exception, so getting past the call means that the
        // run was not stopped.
        FAIL() << "drawCircle returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 0);
    }
    const std::string message = c.message;
    std::string shown;
    for (std::size_t i = 0; i < message.size(); ++i) {
        // The message is read back from the text map, starting at row 2, column 1, one byte per
        // cell.
        shown.push_back(
            static_cast<char>(screenState().text[cellIndex(2, static_cast<int>(i) + 1)]));
    }
    EXPECT_EQ(shown, message);
    // The stop must take exactly the one key that SetUp left waiting.
    EXPECT_EQ(platform().keysTaken(), 1u);
    EXPECT_EQ(colourAt(210, 100), 1);  // nothing of a circle was drawn
    // The top of a circle of radius 50: 100 - 42 = 58.
    EXPECT_EQ(colourAt(160, 58), 1);
}

// -0.25 would round to 0, so the sign is judged before rounding. 32767.5 rounds to 32768, just
// past the 16-bit range. The second message is split into two literals because a hex escape would
// otherwise swallow the b and e that follow it.
INSTANTIATE_TEST_SUITE_P(
    FatalArguments, CircleErrorTest,
    ::testing::Values(CircleError{-1.0f, 0, "Unzul\x84ssiger Funktionsaufruf"},
                      CircleError{-0.25f, 0, "Unzul\x84ssiger Funktionsaufruf"},
                      CircleError{50.0f, -2, "Unzul\x84ssiger Funktionsaufruf"},
                      CircleError{32767.5f, 0,
                                  "\x9A"
                                  "berlauf"},
                      CircleError{1e9f, 0,
                                  "\x9A"
                                  "berlauf"}));

}  // namespace
}  // namespace ww
