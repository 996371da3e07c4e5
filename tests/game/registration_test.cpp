// The title, the count entry with its re-asks, the names and the podiums' start values.

#include <gtest/gtest.h>

#include <ostream>

#include "tests/game/game_driver.h"

namespace ww::testing {
namespace {

// Runs runRegistration on typed keys and checks what the players saw and what the game state holds
// afterwards. The platform records a frame at each line entry, so the frames follow the entries
// one for one, and each finished entry scrolls the screen up by one row. Rejected counts therefore
// stay readable above the next prompt while the title climbs. The last test, run once for each
// count, checks the podiums derived from it.
constexpr const char* countPrompt = "ANZAHL DER MITSPIELER (1-4)? ";

// Ends in a blank like the count prompt; trimmedRow drops that blank, so the checks add it again
// before comparing.
std::string namePrompt(int player) {
    return "Spieler " + numberText(player) + ", wie ist ihr Name? ";
}

TEST(Registration, CountOutsideOneToFourIsAskedAgainAndStaysVisible) {
    PhaseRun run(typed("0\n-1\n5\n32767\n4.6\n\n2\nAnna\nBert\n"));
    EXPECT_EQ(run.run([&] { runRegistration(run.state); }), -1);

    const std::vector<Frame>& frames = run.platform.frames;
    // Seven count entries, six of them rejected, and two names.
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_EQ(frames[0].row(12).substr(9, 10), "WARENWETTE");
    EXPECT_EQ(frames[0].trimmedRow(24) + " ", countPrompt);
    // Each rejected attempt moves one row up; no message stands between them.
    const Frame& seventh = frames[6];
    const char* rejected[] = {"0", "-1", "5", "32767", "4.6", ""};
    // The six rejected attempts fill rows 18 to 23, the oldest on top, while the seventh prompt
    // stands on row 24. Only the start of each row is compared, as the empty answer leaves a
    // prompt whose last blank trimming would remove.
    for (int attempt = 0; attempt < 6; ++attempt) {
        const std::string attemptLine = countPrompt + std::string(rejected[attempt]);
        EXPECT_EQ(seventh.row(18 + attempt).substr(0, attemptLine.size()), attemptLine) << attempt;
    }
    // Six scrolls have taken the title from row 12 to row 6.
    EXPECT_EQ(seventh.row(6).substr(9, 10), "WARENWETTE");
    EXPECT_EQ(frames[7].trimmedRow(24) + " ", namePrompt(1));
    EXPECT_EQ(frames[8].trimmedRow(23), namePrompt(1) + "Anna");
    EXPECT_EQ(frames[8].trimmedRow(24) + " ", namePrompt(2));

    EXPECT_EQ(run.state.playerCount, 2);
    ASSERT_EQ(run.state.playerName.size(), 2);
    EXPECT_EQ(run.state.playerName[1], "Anna");
    EXPECT_EQ(run.state.playerName[2], "Bert");
}

TEST(Registration, EachLineEntrySaysWhoseItIs) {
    PhaseRun run(typed("0\n3\nAnna\nBert\nCleo\n"));
    EXPECT_EQ(run.run([&] { runRegistration(run.state); }), -1);
    // The count is anyone's, asked again as well; each name its player's.
    EXPECT_EQ(run.platform.lineEntryPlayers, (std::vector<int>{anyPlayer, anyPlayer, 1, 2, 3}));
}

TEST(Registration, TheCountAndEachNameAreSaidOnceTaken) {
    // A count out of range and a name the string entry refuses are not said.
    PhaseRun run(typed("5\n2\n  Anna  \nB,ert\n\"J\x94rg, Jr.\"\n"));
    EXPECT_EQ(run.run([&] { runRegistration(run.state); }), -1);
    EXPECT_EQ(run.platform.playerCount, 2);
    // The blanks around Anna are dropped. "B,ert" is asked again for the same player 2, and the
    // quotes let the next answer keep its comma.
    EXPECT_EQ(run.platform.playerNames, (std::vector<std::string>{"1 Anna", "2 J\x94rg, Jr."}));
}

TEST(Registration, FourPlayersLeaveTheTitleOnRowSeven) {
    // An empty name and a repeated one are taken as they are.
    PhaseRun run(typed("4\nAnna\n\nAnna\n\"Do, Re\"\n"));
    ASSERT_EQ(run.run([&] { runRegistration(run.state); }), -1);
    ASSERT_EQ(run.platform.frames.size(), 5u);
    const ScreenState& screen = screenState();
    std::string title;
    for (int column = 10; column < 20; ++column)
        title += char(screen.text[cellIndex(7, column)]);
    // Five entries, the count and four names, scroll the title from row 12 to row 7.
    EXPECT_EQ(title, "WARENWETTE");
    EXPECT_EQ(screen.cursorRow, 24);
    EXPECT_EQ(screen.cursorColumn, 1);
    EXPECT_EQ(run.state.playerName[1], "Anna");
    EXPECT_EQ(run.state.playerName[2], "");
    EXPECT_EQ(run.state.playerName[3], "Anna");
    EXPECT_EQ(run.state.playerName[4], "Do, Re");
    // The counter ends one past the last of the four players.
    EXPECT_EQ(run.state.loopCounter, 5.0f);
}

struct StartValues {
    const char* count;
    Single human[podiumCount];
};
void PrintTo(const StartValues& c, std::ostream* out) {
    *out << "count " << c.count;
}

class PodiumStartValues : public ::testing::TestWithParam<StartValues> {};

TEST_P(PodiumStartValues, HumansTakeThePodiumsFromOneUpward) {
    const StartValues& values = GetParam();
    // Four names are typed whatever the count; those beyond it stay unread.
    PhaseRun run(typed(std::string(values.count) + "\nA\nB\nC\nD\n"));
    run.run([&] { runRegistration(run.state); });
    for (int podium = 1; podium <= podiumCount; ++podium) {
        EXPECT_EQ(run.state.podiumHuman[podium], values.human[podium - 1]) << podium;
        EXPECT_EQ(run.state.podiumQualified[podium], 0) << podium;
    }
    // The size is a whole number, so this also shows that the count is stored rounded: 4.5 becomes
    // 4 and is accepted, 0.6 becomes 1, whereas 4.6 is refused in the first test.
    EXPECT_EQ(run.state.playerName.size(), run.state.playerCount);
}

INSTANTIATE_TEST_SUITE_P(EachCount, PodiumStartValues,
                         ::testing::Values(StartValues{"1", {1, 0, 0, 0}},
                                           StartValues{"2", {1, 1, 0, 0}},
                                           StartValues{"3", {1, 1, 1, 0}},
                                           StartValues{"4.5", {1, 1, 1, 1}},
                                           StartValues{"0.6", {1, 0, 0, 0}}));

}  // namespace
}  // namespace ww::testing
