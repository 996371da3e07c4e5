// The stage: blue everywhere but the four solid green podiums and their labels.

#include <gtest/gtest.h>

#include "tests/game/game_driver.h"

namespace ww::testing {
namespace {

// Draws the stage over leftover text and checks it twice, as pixels and as text cells. The tables
// give each podium's left edge in pixels and its label's first column, counted from 1; both step
// by 80 pixels, or ten columns of 8. The helpers turn them into the expected regions.
constexpr int boxLeft[podiumCount] = {13, 93, 173, 253};
constexpr int labelColumn[podiumCount] = {3, 13, 23, 33};

// The podium whose box holds the pixel, 0 for the background.
int podiumAt(int x, int y) {
    for (int podium = 1; podium <= podiumCount; ++podium) {
        const int left = boxLeft[podium - 1];
        // Both edges belong to the box, so it is 61 pixels wide and 81 high: podium 1 covers x 13
        // to 73.
        if (x >= left && x <= left + 60 && y >= 90 && y <= 170)
            return podium;
    }
    return 0;
}

bool inLabelCell(int podium, int x, int y) {
    // Column 3 starts at x = 8 * 2 = 16, and seven characters reach x 71, inside the box; row 14
    // is y 104 to 111.
    const int firstX = 8 * (labelColumn[podium - 1] - 1);
    return y >= 104 && y <= 111 && x >= firstX && x <= firstX + 55;
}

class StageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Something on the screen first, so the stage must clear it.
        locate(12, 10);
        printText("WARENWETTE", true);
        drawStage(run.state);
    }
    PhaseRun run;
    // Bound before SetUp draws, so it has to refer to the live screen and not to a copy.
    const ScreenState& screen = screenState();
    int pixel(int x, int y) const { return screen.picture[pixelIndex(x, y)]; }
};

TEST_F(StageTest, EveryPixelIsBackgroundPodiumOrLabel) {
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            const int podium = podiumAt(x, y);
            if (podium == 0) {
                ASSERT_EQ(pixel(x, y), 1) << "background at " << x << "," << y;
            } else if (inLabelCell(podium, x, y)) {
                // Accepts glyph and cell background alike; the letters themselves are checked
                // through the text cells.
                ASSERT_TRUE(pixel(x, y) == 0 || pixel(x, y) == 15) << "label at " << x << "," << y;
            } else {
                ASSERT_EQ(pixel(x, y), 2) << "podium " << podium << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(StageTest, GapsCornersAndEdgesOfTheBoxes) {
    EXPECT_EQ(pixel(0, 0), 1);
    EXPECT_EQ(pixel(319, 199), 1);
    // The gap between the first two boxes runs from x 74 to 92, checked ten rows beyond the boxes
    // at both ends.
    for (int y = 80; y <= 180; ++y) {
        EXPECT_EQ(pixel(74, y), 1);
        EXPECT_EQ(pixel(92, y), 1);
    }
    for (int x = 0; x < pictureWidth; ++x) {
        EXPECT_EQ(pixel(x, 89), 1);
        EXPECT_EQ(pixel(x, 171), 1);
    }
    for (int left : boxLeft) {
        EXPECT_EQ(pixel(left, 90), 2);
        EXPECT_EQ(pixel(left + 60, 90), 2);
        EXPECT_EQ(pixel(left, 170), 2);
        EXPECT_EQ(pixel(left + 60, 170), 2);
        EXPECT_EQ(pixel(left - 1, 130), 1);
        EXPECT_EQ(pixel(left + 61, 130), 1);
    }
}

TEST_F(StageTest, LabelsStandOnRowFourteenAndNothingElseIsText) {
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            const std::uint8_t code = screen.text[cellIndex(row, column)];
            bool inLabel = false;
            for (int podium = 1; podium <= podiumCount; ++podium) {
                const int first = labelColumn[podium - 1];
                if (row == 14 && column >= first && column < first + 7) {
                    inLabel = true;
                    EXPECT_EQ(code, ("PLAYER" + std::to_string(podium))[column - first]);
                }
            }
            if (!inLabel) {
                // Also proves that the title printed in SetUp is gone from the text cells.
                EXPECT_EQ(code, noText) << row << "," << column;
            }
        }
    }
    EXPECT_EQ(screen.cursorRow, 15);
    EXPECT_EQ(screen.cursorColumn, 1);
}

}  // namespace
}  // namespace ww::testing
