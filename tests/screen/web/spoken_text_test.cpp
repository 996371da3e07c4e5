// What a screen reader hears of a whole game (examples/whole-game.txt on the headless platform):
// at each wait the text added since the last one, and the question of the text field.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "screen/headless/headless_platform.h"
#include "screen/web/spoken_text.h"
#include "tests/support/keys.h"

namespace ww {
namespace {

std::vector<SpokenText> heardInWholeGame() {
    const char* sourceDir = std::getenv("WARENWETTE_SOURCE_DIR");
    std::ifstream file(std::string(sourceDir ? sourceDir : ".") + "/examples/whole-game.txt");
    std::stringstream script;
    script << file.rdbuf();
    std::vector<SpokenText> heard;
    SpokenScreen screen;
    HeadlessPlatform platform(
        testing::typed(script.str()), {4320000, 4326000, 5000025},
        [&](const ScreenView& view, FrameKind) { heard.push_back(screen.atWait(view)); });
    EXPECT_EQ(runProgram(platform), 0);
    return heard;
}

struct Heard {
    int frame;  // counted from 1, as the replay names its frames
    const char* news;
    const char* question;
};

// Read off the replay's frames of the same game (warenwette-replay --clock
// 43200,43260,50000.25 --frames DIR examples/whole-game.txt).
const Heard wholeGame[] = {
    {1, "WARENWETTE\nANZAHL DER MITSPIELER (1-4)?", "ANZAHL DER MITSPIELER (1-4)?"},
    // The count prompt stood on row 24: its Enter scrolled the screen, nothing is said twice.
    // Behind a prompt only the typed entry is new.
    {2, "2\nSpieler  1 , wie ist ihr Name?", "Spieler  1 , wie ist ihr Name?"},
    {3, "Anna\nSpieler  2 , wie ist ihr Name?", "Spieler  2 , wie ist ihr Name?"},
    // The stage: the question is the player's prompt and the prize, two rows.
    {4,
     "Anna,schätzen sie den Preis von:\nTramsen: Es blieb nur ein rotes Segel?\n"
     "PLAYER1   PLAYER2   PLAYER3   PLAYER4",
     "Anna,schätzen sie den Preis von: Tramsen: Es blieb nur ein rotes Segel?"},
    // The next player's prompt written over the last one; Anna's guess, wrapped, and under her
    // podium.
    {5, "Bert,schätzen sie den Preis von:\n3\n50\n350",
     "Bert,schätzen sie den Preis von: Tramsen: Es blieb nur ein rotes Segel?"},
    // The price and the winner, and all four guesses: a key wait asks what the screen says.
    {8,
     "Der Wahrenwert beträgt:  30\nPlayer 1, sie haben sich für die\nEndrunde qualifiziert.\n"
     "Drücken sie [j] um fortzufahren.\n20        350       3968      583",
     "Der Wahrenwert beträgt:  30 Player 1, sie haben sich für die Endrunde qualifiziert. "
     "Drücken sie [j] um fortzufahren. 20        350       3968      583"},
    // The same player asked again after "Alle Tips waren zu hoch.": the prize is the question.
    {10, "1999\nAlle Tips waren zu hoch.\n9835      1999      1488      3532",
     "Multi Max Fensterreiniger?"},
    // Round 3 leaves the unchanged row "Endrunde qualifiziert." unsaid.
    {12,
     "Der Wahrenwert beträgt:  1895\nPlayer 4, sie haben sich für die\n"
     "2092      82 4      8844      1238",
     "Der Wahrenwert beträgt:  1895 Player 4, sie haben sich für die "
     "2092      82 4      8844      1238"},
    {13, "DAS RAD\nAnna\ndrücken sie [j] um das Rad zu drehen.",
     "DAS RAD Anna drücken sie [j] um das Rad zu drehen."},
    // The finale's end clears the screen: nothing more to say.
    {18, "", ""},
};

TEST(SpokenText, SaysWhatEachWaitAdds) {
    const std::vector<SpokenText> heard = heardInWholeGame();
    ASSERT_EQ(heard.size(), 18u);
    for (const Heard& expected : wholeGame) {
        const SpokenText& got = heard[static_cast<std::size_t>(expected.frame - 1)];
        EXPECT_EQ(got.news, expected.news) << "frame " << expected.frame;
        EXPECT_EQ(got.question, expected.question) << "frame " << expected.frame;
    }
}

}  // namespace
}  // namespace ww
