// The wheel: its picture and sectors, the seating of the contestants, a spin.

#include "game/wheel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <set>
#include <vector>

#include "tests/game/game_driver.h"

namespace ww::testing {
namespace {

// Checks the wheel from its bare picture up to the whole phase. The picture tests read the shared
// screen after drawWheel; the spin tests add typed keys and a fixed random seed, so that scores
// and colours repeat, and read the frames, flashes and holds the platform recorded. A single spin
// needs the wheel drawn and loopCounter set to its slot beforehand, while runWheel takes care of
// the seating, the drawing and all three spins itself. Screen, seed and flash pace lie outside the
// game state, so each test sets those it depends on.
int pixel(int x, int y) {
    return screenState().picture[pixelIndex(x, y)];
}

// The squared distance from the centre, scaled by the half-axes 50 and 42: 0 in the middle, 1 on
// the rim, more outside. For (210, 120) it is (50/50)² + 0 = 1.
double ellipseRadius(int x, int y) {
    const double dx = (x - 160) / 50.0, dy = (y - 120) / 42.0;
    return dx * dx + dy * dy;
}

TEST(WheelPicture, RimSpokesAndTitle) {
    PhaseRun run;
    drawWheel(run.state);
    // The four outermost points of the rim have colour 0. The next pixel outward at each of them
    // still has the background's 1, which fixes the size of the wheel to the pixel.
    EXPECT_EQ(pixel(110, 120), 0);
    EXPECT_EQ(pixel(210, 120), 0);
    EXPECT_EQ(pixel(160, 78), 0);
    EXPECT_EQ(pixel(160, 162), 0);
    EXPECT_EQ(pixel(109, 120), 1);
    EXPECT_EQ(pixel(211, 120), 1);
    EXPECT_EQ(pixel(160, 77), 1);
    EXPECT_EQ(pixel(160, 163), 1);
    EXPECT_EQ(pixel(0, 0), 1);
    EXPECT_EQ(pixel(319, 199), 1);
    const Frame screen = currentFrame();
    EXPECT_EQ(screen.trimmedRow(3), std::string(17, ' ') + "DAS RAD");
    EXPECT_EQ(screen.at(3, 21, 1), " ");
    EXPECT_EQ(screenState().cursorRow, 4);
}

// Every fill point closes on its own sector: the eight fills are disjoint, stay inside the rim
// and together cover the whole inside of the wheel.
TEST(WheelPicture, EachFillPointPaintsExactlyItsSector) {
    PhaseRun run;
    std::set<int> covered;
    for (int sector = 0; sector < sectorCount; ++sector) {
        // Drawn afresh for each sector, so that every fill starts on a wheel without the colour of
        // the one before.
        drawWheel(run.state);
        const Picture before = screenState().picture;
        // Paints with colour 4 and stops at colour 0, the colour of the rim and the spokes. A gap
        // in those lines would let the fill run into a neighbour or out of the wheel.
        floodFill(sectorFillPoints[sector].x, sectorFillPoints[sector].y, 4, 0);
        int changed = 0;
        for (int y = 0; y < pictureHeight; ++y) {
            for (int x = 0; x < pictureWidth; ++x) {
                if (screenState().picture[pixelIndex(x, y)] == before[pixelIndex(x, y)])
                    continue;
                ++changed;
                ASSERT_LT(ellipseRadius(x, y), 1.0) << "sector " << sector + 1 << " leaks";
                // The insertion fails when an earlier sector has already painted this pixel, which
                // is how an overlap is noticed.
                ASSERT_TRUE(covered.insert(pixelIndex(x, y)).second)
                    << "sector " << sector + 1 << " shares " << x << "," << y;
            }
        }
        // The ellipse covers about 3.14 * 50 * 42 = 6600 pixels, some 820 for each of eight
        // sectors. Half of that as the lower bound catches a fill caught in a small pocket but
        // leaves room for the lines.
        EXPECT_GT(changed, 400) << "sector " << sector + 1;
    }
    drawWheel(run.state);
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            // Pixels of colour 0 are lines and belong to no sector. The bound of 0.9 keeps the
            // check off the uneven edge along the rim, where a pixel may lie outside the drawn
            // line.
            if (ellipseRadius(x, y) < 0.9 && pixel(x, y) != 0) {
                EXPECT_TRUE(covered.count(pixelIndex(x, y))) << x << "," << y;
            }
        }
    }
}

struct Seating {
    const char* what;
    Single qualified[podiumCount];
    const char* name[wheelSlotCount];
    // The marks in podiumQualified after the seating; a slot that gets a default name keeps 0.
    Single taken[wheelSlotCount];
    int player[wheelSlotCount];  // who spins for the slot
};
void PrintTo(const Seating& c, std::ostream* out) {
    *out << c.what;
}

class WheelSeating : public ::testing::TestWithParam<Seating> {};

TEST_P(WheelSeating, PodiumFourFillsEveryFreeSlotAndDefaultsTakeTheRest) {
    const Seating& seating = GetParam();
    GameState state;
    const char* const names[podiumCount] = {"Anna", "Bert", "Cleo", "Dora"};
    for (int podium = 1; podium <= podiumCount; ++podium) {
        state.podiumQualified[podium] = seating.qualified[podium - 1];
        if (seating.qualified[podium - 1] == 1)
            state.contestantName[podium] = names[podium - 1];
    }
    // Has to be asked before the seating, which changes the marks: with only podium 4 qualified,
    // slots 1 to 3 are marked 1 afterwards and would look like places their own podiums had won.
    const std::array<int, wheelSlotCount> players = wheelSlotPlayers(state);
    seatWheelContestants(state);
    for (int slot = 1; slot <= wheelSlotCount; ++slot) {
        EXPECT_EQ(players[slot - 1], seating.player[slot - 1]) << slot;
        EXPECT_EQ(state.contestantName[slot], seating.name[slot - 1]) << slot;
        EXPECT_EQ(state.podiumQualified[slot], seating.taken[slot - 1]) << slot;
    }
}

// With podium 4 qualified no slot stays free: in twoAndFour, Bert keeps slot 2 and Dora gets slots
// 1 and 3. Without it the free slots get "Player" and their number, and player 0 means that no
// contestant spins there.
INSTANTIATE_TEST_SUITE_P(
    Cases, WheelSeating,
    ::testing::Values(
        Seating{"onlyFour", {0, 0, 0, 1}, {"Dora", "Dora", "Dora"}, {1, 1, 1}, {4, 4, 4}},
        Seating{"twoAndFour", {0, 1, 0, 1}, {"Dora", "Bert", "Dora"}, {1, 1, 1}, {4, 2, 4}},
        Seating{"oneThreeFour", {1, 0, 1, 1}, {"Anna", "Dora", "Cleo"}, {1, 1, 1}, {1, 4, 3}},
        Seating{"oneTwoFour", {1, 1, 0, 1}, {"Anna", "Bert", "Dora"}, {1, 1, 1}, {1, 2, 4}},
        Seating{"onlyTwo", {0, 1, 0, 0}, {"Player 1", "Bert", "Player 3"}, {0, 1, 0}, {0, 2, 0}},
        Seating{"onlyOne", {1, 0, 0, 0}, {"Anna", "Player 2", "Player 3"}, {1, 0, 0}, {1, 0, 0}},
        Seating{"oneTwoThree", {1, 1, 1, 0}, {"Anna", "Bert", "Cleo"}, {1, 1, 1}, {1, 2, 3}},
        Seating{"threeAndFour", {0, 0, 1, 1}, {"Dora", "Dora", "Cleo"}, {1, 1, 1}, {4, 4, 3}}),
    [](const ::testing::TestParamInfo<Seating>& info) { return info.param.what; });

TEST(WheelSpin, WaitsForLowerCaseJThenFlashesTwentyTimesAndPrintsTheScore) {
    constexpr std::uint32_t seed = 0x123456;
    constexpr int score = 39;  // what the spin draws from this seed

    PhaseRun run(typed("Jxj"));
    // Fixes the expected score, which holds only as long as the spin draws its random numbers in
    // the same number and order.
    setRandomSeed(seed);
    drawWheel(run.state);
    run.state.contestantName[2] = "Bert";
    // Selects the slot: the name shown, the result line and the score entry all follow from this
    // 2.
    run.state.loopCounter = 2;
    spinWheel(run.state);

    const std::vector<Frame>& frames = run.platform.frames;
    // One frame for three keys: a key that does not end the wait shows nothing new.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].trimmedRow(22), "Bert");
    EXPECT_EQ(frames[0].trimmedRow(23),
              "dr\x81"
              "cken sie [j] um das Rad zu drehen.");
    EXPECT_EQ(run.platform.keysTaken(), 3u);
    EXPECT_EQ(run.platform.flashes, 20);
    EXPECT_EQ(run.platform.holds(), std::vector(20, std::chrono::milliseconds(60)));

    const Frame after = currentFrame();
    EXPECT_EQ(after.trimmedRow(22), "");
    EXPECT_EQ(after.trimmedRow(23), "");
    const std::string line = "Player " + numberText(2) + ": " + numberText(score);
    // The result of slot n stands on row 4 + n, so row 6 here. Only the start of the row is
    // compared.
    EXPECT_EQ(after.row(6).substr(0, line.size()), line);
    EXPECT_EQ(run.state.wheelScore[2], score);
    // Both counters are left one past their last round, 20 flashes and 2000 pauses.
    EXPECT_EQ(run.state.flashCount, 21);
    EXPECT_EQ(run.state.pauseCount, 2001);
    // The wheel shows the colours of the last flash.
    for (int sector = 1; sector <= sectorCount; ++sector) {
        const Integer16 colour = run.state.sectorColour[sector];
        // Colour 0 must not occur, as it is the colour of the lines that bound the fills.
        EXPECT_TRUE(colour >= 1 && colour <= 15) << sector;
        EXPECT_EQ(pixel(sectorFillPoints[sector - 1].x, sectorFillPoints[sector - 1].y), colour)
            << sector;
    }
}

// Calm flashes: the same spin, flash for flash, each flash held long enough that at most three
// show in any second; the usual pace again once it is set back.
TEST(WheelSpin, CalmFlashesHoldEachFlashLongerAndShowTheSamePictures) {
    struct Spin {
        std::vector<std::chrono::milliseconds> holds;
        int flashes;
        Picture picture;
        Integer16 score;
    };
    // Each call starts from the same seed with a fresh run, so the pace is the only difference
    // between the two spins.
    const auto spin = [](FlashPace pace) {
        PhaseRun run(typed("j"));
        setFlashPace(pace);
        setRandomSeed(0x123456);
        drawWheel(run.state);
        run.state.loopCounter = 1;
        spinWheel(run.state);
        // The pace outlives the run, so it is set back before any other test spins.
        setFlashPace(FlashPace::usual);
        return Spin{run.platform.holds(), run.platform.flashes, screenState().picture,
                    run.state.wheelScore[1]};
    };
    const Spin usual = spin(FlashPace::usual);
    const Spin calm = spin(FlashPace::calm);
    EXPECT_EQ(usual.holds, std::vector(20, std::chrono::milliseconds(60)));
    EXPECT_EQ(calm.holds, std::vector(20, std::chrono::milliseconds(350)));
    // Three calm flashes take 3 * 350 = 1050 ms, just over a second; at the usual 60 ms they would
    // take 180.
    EXPECT_GT(calm.holds.front() * 3, std::chrono::seconds(1));
    EXPECT_EQ(calm.flashes, usual.flashes);
    EXPECT_EQ(calm.picture, usual.picture);
    EXPECT_EQ(calm.score, usual.score);
}

TEST(WheelPhase, ThreeSpinsLeaveTheResultLinesAndTheCursorOnRowEight) {
    constexpr std::uint32_t seed = 0x00ABCD;
    const std::array<int, wheelSlotCount> scores{81, 29, 73};  // what the spins draw from this seed

    PhaseRun run(typed("jjj"));
    // Set once for all three spins, so each score depends on the draws of the spins before it.
    setRandomSeed(seed);
    // Only podium 2 is qualified, so slots 1 and 3 go to the default names.
    run.state.podiumQualified[2] = 1;
    run.state.contestantName[2] = "Bert";
    runWheel(run.state);

    const std::vector<Frame>& frames = run.platform.frames;
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].trimmedRow(22), "Player 1");
    EXPECT_EQ(frames[1].trimmedRow(22), "Bert");
    EXPECT_EQ(frames[2].trimmedRow(22), "Player 3");
    // No result line may stand there while the first spin is still being waited for.
    EXPECT_EQ(frames[0].trimmedRow(5), "");
    const Frame after = currentFrame();
    for (int slot = 1; slot <= wheelSlotCount; ++slot) {
        const std::string line = "Player " + numberText(slot) + ": " + numberText(scores[slot - 1]);
        EXPECT_EQ(after.row(4 + slot).substr(0, line.size()), line) << slot;
        EXPECT_EQ(run.state.wheelScore[slot], scores[slot - 1]);
    }
    // The row below the three result lines, which take rows 5 to 7.
    EXPECT_EQ(screenState().cursorRow, 8);
    EXPECT_EQ(screenState().cursorColumn, 1);
    EXPECT_EQ(run.platform.flashes, 60);
    // Bert spins at his own phone; the computer's spins are anyone's.
    EXPECT_EQ(run.platform.keyWaitPlayers, (std::vector<int>{anyPlayer, 2, anyPlayer}));
}

}  // namespace
}  // namespace ww::testing
