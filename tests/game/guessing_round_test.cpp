// One guessing round: the prize, the guesses on row 17, the scoring, the repeat and the reveal.

#include <gtest/gtest.h>

#include <ostream>

#include "tests/game/game_driver.h"

namespace ww::testing {
namespace {

constexpr int playstation = 2;  // priced 299
const char* const names[podiumCount] = {"Anna", "Bert", "Cleo", "Dora"};

// Clock readings and what a round draws at them from the start seed, found once with the game.
constexpr int clockDrawingPlaystation = 4320153;
constexpr int clockDrawingSwimmingCourse = 4320097;  // prize 6, its name 56 characters long
constexpr int clockDrawingPrize25 = 4320000;         // the computers guess 23, 1200, 8261 and 2174

void seatHumans(GameState& state, int count) {
    fillPrizeCatalogue(state);
    state.playerCount = static_cast<Integer16>(count);
    state.playerName.create(count);
    for (int podium = 1; podium <= count; ++podium) {
        state.playerName[podium] = names[podium - 1];
        state.podiumHuman[podium] = 1;
    }
}

std::string keysFor(const std::vector<std::string>& guesses) {
    std::string keys;
    for (const std::string& guess : guesses)
        keys += guess + "\n";
    return keys;
}

// One round in which the four podiums are humans who type these guesses, one after the other
// and attempt after attempt, with the clock giving these readings.
struct HumansRound : PhaseRun {
    HumansRound(const std::vector<std::string>& guesses, std::vector<int> clock)
        : PhaseRun(typed(keysFor(guesses)), std::move(clock)) {
        seatHumans(state, 4);
        playGuessingRound(state);
    }
};

const Single overbid = static_cast<Single>(1e29);

struct Scoring {
    const char* what;
    std::vector<std::string> typed;
    Single difference[podiumCount];
    Single beaten[podiumCount];
    Single overbids;
};
void PrintTo(const Scoring& c, std::ostream* out) {
    *out << c.what;
}

class ScoringTable : public ::testing::TestWithParam<Scoring> {};

TEST_P(ScoringTable, DifferencesPenaltiesAndRanking) {
    const Scoring& scoring = GetParam();
    const HumansRound run(scoring.typed, {clockDrawingPlaystation});

    EXPECT_EQ(run.state.currentPrize, playstation);
    for (int podium = 1; podium <= podiumCount; ++podium) {
        EXPECT_EQ(run.state.priceDifference[podium], scoring.difference[podium - 1]) << podium;
        EXPECT_EQ(run.state.beatenCount[podium], scoring.beaten[podium - 1]) << podium;
    }
    EXPECT_EQ(run.state.overbidCount, scoring.overbids);
}

INSTANTIATE_TEST_SUITE_P(
    Playstation, ScoringTable,
    ::testing::Values(
        // Exact guess wins; every ordinary overbid ends on the same single.
        Scoring{"exactAndOverbids",
                {"299", "300", "5299", "0"},
                {0, overbid, overbid, 299},
                {3, 0, 0, 2},
                2},
        // A fraction above the price is an overbid; a shared closest guess beats nobody alone.
        Scoring{"fractionAboveAndTie",
                {"299.5", "298", "298", "0"},
                {overbid, 1, 1, 299},
                {0, 2, 2, 1},
                1},
        // A negative guess is never over; a guess beyond 1e29 stays negative after the penalty.
        Scoring{"negativeAndFarAbove",
                {"-10", "5", "1e30", "100"},
                {309, 294, static_cast<Single>(static_cast<double>(299.0f - 1e30f) + 1e29), 199},
                {0, 1, 3, 2},
                1}),
    [](const ::testing::TestParamInfo<Scoring>& info) { return info.param.what; });

TEST(GuessingRound, PromptsGuessesAndReveal) {
    const std::vector<std::string> guesses{"12", "345", "1e3", "-7"};
    const HumansRound run(guesses, {clockDrawingPlaystation});

    const std::vector<Frame>& frames = run.platform.frames;
    ASSERT_EQ(frames.size(), 4u);
    // "Playstation" does not fit behind the prompt text on row 3, so it starts row 4.
    EXPECT_EQ(frames[0].trimmedRow(3), "Anna,sch\x84tzen sie den Preis von:");
    EXPECT_EQ(frames[0].trimmedRow(4), "Playstation?");
    EXPECT_EQ(frames[3].trimmedRow(3), "Dora,sch\x84tzen sie den Preis von:");
    // Each guess stands under its podium as soon as it is made.
    EXPECT_EQ(frames[1].at(17, 3, 4), " 12 ");
    EXPECT_EQ(frames[3].at(17, 13, 5), " 345 ");
    EXPECT_EQ(frames[3].at(17, 23, 6), " 1000 ");

    const Frame after = currentFrame();
    EXPECT_EQ(after.trimmedRow(3), "Der Wahrenwert betr\x84gt:  299");
    EXPECT_EQ(after.trimmedRow(4), "");
    EXPECT_EQ(after.trimmedRow(5), "");
    EXPECT_EQ(after.at(17, 33, 3), "-7 ");
}

TEST(GuessingRound, AllTooHighRepeatsTheSamePrizeWithoutANewDraw) {
    const std::vector<std::string> first{"300", "301", "9999", "1000"};
    const std::vector<std::string> second{"1", "2", "3", "4"};
    // The second reading would draw another prize, were the clock read again.
    std::vector<std::string> both = first;
    both.insert(both.end(), second.begin(), second.end());
    const HumansRound run(both, {clockDrawingPlaystation, clockDrawingPrize25});

    const std::vector<Frame>& frames = run.platform.frames;
    ASSERT_EQ(frames.size(), 8u);
    EXPECT_EQ(frames[3].trimmedRow(5), "");
    EXPECT_EQ(frames[4].trimmedRow(5), "Alle Tips waren zu hoch.");
    EXPECT_EQ(frames[4].at(4, 1, 12), "Playstation?");
    EXPECT_EQ(frames[4].at(17, 23, 6), " 9999 ");
    EXPECT_EQ(frames[4].at(17, 33, 6), " 1000 ");
    EXPECT_EQ(run.state.currentPrize, playstation);
    EXPECT_EQ(run.state.overbidCount, 0);
    for (int podium = 1; podium <= podiumCount; ++podium) {
        EXPECT_EQ(run.state.guess[podium], static_cast<Single>(podium));
        EXPECT_EQ(run.state.beatenCount[podium], static_cast<Single>(podium - 1));
    }
}

TEST(GuessingRound, EachGuessIsAnnouncedAsItsPlayersLineEntry) {
    // Podium 2's player has qualified: the computer guesses there, and nobody is asked.
    PhaseRun run(typed("viel\n5\n6\n7\n"), {clockDrawingPlaystation});
    seatHumans(run.state, 4);
    run.state.podiumHuman[2] = 0;
    playGuessingRound(run.state);
    // A guess asked again is still its player's.
    EXPECT_EQ(run.platform.lineEntryPlayers, (std::vector<int>{1, 1, 3, 4}));
}

TEST(GuessingRound, ComputerPodiumsDrawInPodiumOrderWithoutWaiting) {
    // The only human has qualified, so the computer plays all four podiums.
    PhaseRun run({}, {clockDrawingPrize25});
    seatHumans(run.state, 1);
    run.state.podiumHuman[1] = 0;
    playGuessingRound(run.state);

    EXPECT_TRUE(run.platform.frames.empty());
    EXPECT_EQ(run.state.currentPrize, 25);
    const Frame after = currentFrame();
    const Single guesses[podiumCount] = {23, 1200, 8261, 2174};
    for (int podium = 1; podium <= podiumCount; ++podium) {
        const Single guess = guesses[podium - 1];
        EXPECT_EQ(run.state.guess[podium], guess);
        const std::string printed = numberText(static_cast<long>(guess));
        EXPECT_EQ(after.at(17, 3 + 10 * (podium - 1), printed.size()), printed);
    }
}

TEST(GuessingRound, RevealBlanksWhatALongPromptLeftOnRowsFourToSix) {
    PhaseRun run(typed("0\n"), {clockDrawingSwimmingCourse});
    seatHumans(run.state, 1);
    run.state.playerName[1] = "Maximilian";
    playGuessingRound(run.state);

    const Frame& prompt = run.platform.frames.at(0);
    EXPECT_EQ(prompt.trimmedRow(3), "Maximilian,sch\x84tzen sie den Preis von:");
    EXPECT_EQ(prompt.row(4), "Urlaubs-Schwimmkurs in Grasellenbach    ");
    EXPECT_EQ(prompt.trimmedRow(5), "(ohne Zuschauer)?");
    const Frame after = currentFrame();
    EXPECT_EQ(after.trimmedRow(3), "Der Wahrenwert betr\x84gt:  750");
    EXPECT_EQ(after.trimmedRow(4), "");
    EXPECT_EQ(after.trimmedRow(5), "");
    EXPECT_EQ(after.at(6, 1, 16), std::string(16, ' '));
}

}  // namespace
}  // namespace ww::testing
