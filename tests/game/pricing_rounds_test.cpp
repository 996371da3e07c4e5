// The winner step of a round: who wins, what the announcement shows, what it records.

#include <gtest/gtest.h>

#include <ostream>

#include "tests/game/game_driver.h"

namespace ww::testing {
namespace {

struct WinnerCase {
    const char* what;
    Single beaten[podiumCount];
    Single lastDifference;  // podium 4's; the others' are 0 or more
    Single human[podiumCount];
    int winner;  // 0: no announcement
    bool nameRecorded;
};
void PrintTo(const WinnerCase& c, std::ostream* out) {
    *out << c.what;
}

class RoundWinner : public ::testing::TestWithParam<WinnerCase> {};

TEST_P(RoundWinner, AnnouncesOnlyAStrictlyGreatestCountAtOrBelowThePrice) {
    const WinnerCase& test = GetParam();
    PhaseRun run(typed("Jxj"));
    GameState& state = run.state;
    state.playerCount = 4;
    state.playerName.create(4);
    for (int podium = 1; podium <= podiumCount; ++podium) {
        state.playerName[podium] = "Name" + std::to_string(podium);
        state.podiumHuman[podium] = test.human[podium - 1];
        state.beatenCount[podium] = test.beaten[podium - 1];
        state.priceDifference[podium] = 10;
    }
    state.priceDifference[4] = test.lastDifference;
    state.roundWinner = 3;  // left by an earlier round
    locate(9, 1);
    printText("unter der Ansage", true);
    announceRoundWinner(state);

    const std::vector<Frame>& frames = run.platform.frames;
    if (test.winner == 0) {
        EXPECT_TRUE(frames.empty());
        EXPECT_EQ(state.roundWinner, 3);
        EXPECT_EQ(run.platform.keysTaken(), 0u);
        return;
    }
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].trimmedRow(5),
              "Player " + std::to_string(test.winner) + ", sie haben sich f\x81r die");
    EXPECT_EQ(frames[0].trimmedRow(6), "Endrunde qualifiziert.");
    EXPECT_EQ(frames[0].trimmedRow(7),
              "Dr\x81"
              "cken sie [j] um fortzufahren.");
    EXPECT_EQ(run.platform.keysTaken(), 3u);  // "J" and "x" do not end the wait
    const Frame after = currentFrame();
    for (int row = 5; row <= 8; ++row)
        EXPECT_EQ(after.trimmedRow(row), "") << row;
    EXPECT_EQ(after.trimmedRow(9), "unter der Ansage");
    EXPECT_EQ(state.roundWinner, static_cast<Single>(test.winner));
    for (int podium = 1; podium <= podiumCount; ++podium) {
        const bool recorded = test.nameRecorded && podium == test.winner;
        EXPECT_EQ(state.contestantName[podium], recorded ? state.playerName[podium] : "");
        // The hand-over is the round loop's, not the winner step's.
        EXPECT_EQ(state.podiumHuman[podium], test.human[podium - 1]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundWinner,
    ::testing::Values(
        WinnerCase{"human", {3, 2, 1, 0}, 50, {1, 1, 1, 1}, 1, true},
        WinnerCase{"computer", {1, 3, 0, 2}, 50, {1, 0, 1, 1}, 2, false},
        WinnerCase{"lastPodium", {0, 1, 2, 3}, 0, {1, 1, 1, 1}, 4, true},
        WinnerCase{"sharedClosest", {2, 2, 0, 1}, 50, {1, 1, 1, 1}, 0, false},
        WinnerCase{"allShared", {0, 0, 0, 0}, 50, {1, 1, 1, 1}, 0, false},
        // A guess more than 1e29 above the price: the greatest count, but a negative difference.
        WinnerCase{"farAbove", {0, 1, 2, 3}, -9e29f, {1, 1, 1, 1}, 0, false}),
    [](const ::testing::TestParamInfo<WinnerCase>& info) { return info.param.what; });

}  // namespace
}  // namespace ww::testing
