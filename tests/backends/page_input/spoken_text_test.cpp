// What a screen reader hears of a whole game (examples/whole-game.txt on the headless platform):
// at each wait the rows written since the last one, and the question of the text field.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "backends/page_input/spoken_text.h"
#include "game/game_state.h"
#include "tests/support/keys.h"

namespace ww {
namespace {

// The headless platform telling the speech whose entry comes and whose name the game took, as
// the page's platform does.
class SpeakingPlatform : public HeadlessPlatform {
  public:
    SpeakingPlatform(std::vector<Key> keys, std::vector<int> clock, SpokenScreen& screen,
                     std::vector<SpokenText>& heard)
        : HeadlessPlatform(
              std::move(keys), std::move(clock),
              [&](const ScreenView& view, FrameKind) { heard.push_back(screen.atWait(view)); }),
          screen_(screen) {}

    void nextLineEntry(int player) override { screen_.entryAnnounced(player); }
    void playerNamed(int player, std::string_view name) override {
        screen_.playerNamed(player, name);
    }

  private:
    SpokenScreen& screen_;
};

std::string wholeGameScript() {
    const char* sourceDir = std::getenv("WARENWETTE_SOURCE_DIR");
    std::ifstream file(std::string(sourceDir ? sourceDir : ".") + "/examples/whole-game.txt");
    std::stringstream script;
    script << file.rdbuf();
    return script.str();
}

std::vector<SpokenText> heardInWholeGame(const std::string& script = wholeGameScript()) {
    std::vector<SpokenText> heard;
    SpokenScreen screen;
    SpeakingPlatform platform(testing::typed(script), {4320000, 4326000, 5000025}, screen, heard);
    EXPECT_EQ(runProgram(platform), 0);
    return heard;
}

struct Heard {
    int frame;  // counted from 1, as the replay names its frames
    const char* news;
    const char* question;
};

// Read off the replay's frames of the same game (warenwette-replay --clock
// 43200,43260,50000.25 --frames DIR examples/whole-game.txt). Each wait says the rows written
// since the last one, in the order they were written, the prompt last.
const Heard wholeGame[] = {
    {1, "WARENWETTE\nANZAHL DER MITSPIELER (1-4)?", "ANZAHL DER MITSPIELER (1-4)?"},
    // The count prompt stood on row 24: its Enter scrolled the screen; the row with the typed
    // count is said once, and the name prompt after it.
    {2, "ANZAHL DER MITSPIELER (1-4)? 2\nSpieler 1 , wie ist ihr Name?",
     "Spieler 1 , wie ist ihr Name?"},
    {3, "Spieler 1 , wie ist ihr Name? Anna\nSpieler 2 , wie ist ihr Name?",
     "Spieler 2 , wie ist ihr Name?"},
    // The stage's labels came before the player's prompt, which asks for the prize over two
    // rows.
    {4,
     "PLAYER1 PLAYER2 PLAYER3 PLAYER4\nAnna,schätzen sie den Preis von:\n"
     "Tramsen: Es blieb nur ein rotes Segel?",
     "Anna,schätzen sie den Preis von: Tramsen: Es blieb nur ein rotes Segel?"},
    // The end of Anna's guess that wrapped onto row 5, her guess under her podium's label said
    // with her name, and the next player's prompt written over hers, the same text again.
    {5, "50\nAnna: 350\nBert,schätzen sie den Preis von:\nTramsen: Es blieb nur ein rotes Segel?",
     "Bert,schätzen sie den Preis von: Tramsen: Es blieb nur ein rotes Segel?"},
    {6,
     "Bert: 1999, PLAYER3: 5140, PLAYER4: 906\nAlle Tips waren zu hoch.\n"
     "Anna,schätzen sie den Preis von:\nTramsen: Es blieb nur ein rotes Segel?",
     "Anna,schätzen sie den Preis von: Tramsen: Es blieb nur ein rotes Segel?"},
    // The price and the winner after the guesses of this wait: a key wait asks for all of it.
    {8,
     "Bert: 350, PLAYER3: 3968, PLAYER4: 583\nDer Wahrenwert beträgt: 30\n"
     "Player 1, sie haben sich für die\nEndrunde qualifiziert.\nDrücken sie [j] um fortzufahren.",
     "Bert: 350, PLAYER3: 3968, PLAYER4: 583 Der Wahrenwert beträgt: 30 Player 1, sie haben "
     "sich für die Endrunde qualifiziert. Drücken sie [j] um fortzufahren."},
    // Anna qualified: the computer plays her podium now, and it is said by its label again.
    {9, "PLAYER1: 8065\nBert,schätzen sie den Preis von:\nMulti Max Fensterreiniger?",
     "Bert,schätzen sie den Preis von: Multi Max Fensterreiniger?"},
    // The message came between the attempts: all four guesses of both are new.
    {10,
     "Alle Tips waren zu hoch.\nPLAYER1: 9835, Bert: 1999, PLAYER3: 1488, PLAYER4: 3532\n"
     "Bert,schätzen sie den Preis von:\nMulti Max Fensterreiniger?",
     "Bert,schätzen sie den Preis von: Multi Max Fensterreiniger?"},
    // Round 3's announcement says all of its rows, though two of them hold what they held after
    // round 2; a guess is said as the screen shows it, with what an earlier one left behind.
    {12,
     "PLAYER1: 2092, PLAYER2: 82 4, PLAYER3: 8844, PLAYER4: 1238\nDer Wahrenwert beträgt: 1895\n"
     "Player 4, sie haben sich für die\nEndrunde qualifiziert.\nDrücken sie [j] um fortzufahren.",
     "PLAYER1: 2092, PLAYER2: 82 4, PLAYER3: 8844, PLAYER4: 1238 Der Wahrenwert beträgt: 1895 "
     "Player 4, sie haben sich für die Endrunde qualifiziert. Drücken sie [j] um fortzufahren."},
    {13, "DAS RAD\nAnna\ndrücken sie [j] um das Rad zu drehen.",
     "DAS RAD Anna drücken sie [j] um das Rad zu drehen."},
    // Each spin's result, then the next contestant.
    {14, "Player 1 : 57\nBert\ndrücken sie [j] um das Rad zu drehen.",
     "Player 1 : 57 Bert drücken sie [j] um das Rad zu drehen."},
    // The last result and the finale's lines.
    {16,
     "Player 3 : 95\nPlayer 3\nsie haben sich für das Finale\nqualifiziert!\n"
     "Drücken sie [j] um fortzusetzen",
     "Player 3 : 95 Player 3 sie haben sich für das Finale qualifiziert! Drücken sie [j] um "
     "fortzusetzen"},
    // The runner-up's lines repeat the top scorer's on other rows.
    {17, "Bert\nsie haben sich für das Finale\nqualifiziert!\nDrücken sie [j] um fortzusetzen",
     "Bert sie haben sich für das Finale qualifiziert! Drücken sie [j] um fortzusetzen"},
    // The finale's end clears the screen: nothing more to say.
    {18, "", ""},
};

TEST(SpokenText, SaysWhatEachWaitWrote) {
    const std::vector<SpokenText> heard = heardInWholeGame();
    ASSERT_EQ(heard.size(), 18u);
    for (const Heard& expected : wholeGame) {
        const SpokenText& got = heard[static_cast<std::size_t>(expected.frame - 1)];
        EXPECT_EQ(got.news, expected.news) << "frame " << expected.frame;
        EXPECT_EQ(got.question, expected.question) << "frame " << expected.frame;
    }
}

// A name the game refuses is asked again: the item is said with the name it took.
TEST(SpokenText, SaysTheNameTheGameTookNotTheOneItRefused) {
    std::string script = wholeGameScript();
    const std::size_t bert = script.find("\nBert\n");
    ASSERT_NE(bert, std::string::npos);
    script.insert(bert, "\nB,ert");
    bool heardBert = false;
    for (const SpokenText& heard : heardInWholeGame(script)) {
        EXPECT_EQ(heard.news.find("B,ert:"), std::string::npos) << heard.news;
        heardBert = heardBert || heard.news.find("Bert: 1999") != std::string::npos;
    }
    EXPECT_TRUE(heardBert);
}

// A view without write stamps: every row that holds text counts as written at every wait.
TEST(SpokenText, WithoutStampsSaysEveryRowAtEveryWait) {
    Picture picture{};
    TextMap text{};
    const std::string row = "PLAYER1   PLAYER2";
    std::copy(row.begin(), row.end(), text.begin() + cellIndex(14, 3));
    text[cellIndex(17, 4)] = '7';
    SpokenScreen screen;
    for (int wait = 1; wait <= 2; ++wait) {
        const SpokenText spoken = screen.atWait(ScreenView{picture, text, std::nullopt});
        EXPECT_EQ(spoken.news, "PLAYER1 PLAYER2\nPLAYER1: 7") << "wait " << wait;
    }
}

// A small table of two podiums, written step by step with write stamps.
class Stage {
  public:
    Stage() { write(14, 3, "PLAYER1   PLAYER2"); }
    void write(int row, int column, const std::string& text) {
        for (const char code : text) {
            text_[cellIndex(row, column)] = static_cast<std::uint8_t>(code);
            writes_[cellIndex(row, column++)] = ++written_;
        }
    }
    SpokenText wait(SpokenScreen& screen, std::optional<EditCursor> entry = std::nullopt) {
        return screen.atWait(ScreenView{picture_, text_, entry, std::nullopt, &writes_});
    }

  private:
    Picture picture_{};
    TextMap text_{};
    WriteStamps writes_{};
    std::uint64_t written_ = 0;
};

// A question over three rows: a word wrapped at the last column stays one word; where an item
// moved to the next row whole, a blank stands between the rows.
TEST(SpokenText, AQuestionWrappedInAWordKeepsTheWord) {
    SpokenScreen screen;
    Stage stage;
    stage.write(3, 1, "Anna,sch\x84tzen sie den Preis von: ");
    stage.write(4, 1, "Unger-Schreibtisch (Astkiefer-Nachbildun");
    stage.write(5, 1, "g)? ");
    EXPECT_EQ(stage.wait(screen, EditCursor{5, 5, false}).question,
              "Anna,sch\xC3\xA4tzen sie den Preis von: Unger-Schreibtisch "
              "(Astkiefer-Nachbildung)?");
}

// A player's name is said without its blanks; an empty name leaves the label;
// only the first item written after the named entry is the player's.
TEST(SpokenText, SaysTheItemAPlayerTypedWithTheirName) {
    SpokenScreen screen;
    Stage stage;
    const EditCursor entry{3, 3, true};
    screen.entryAnnounced(0);
    screen.entryAnnounced(1);
    screen.playerNamed(1, "  Anna ");
    screen.entryAnnounced(2);
    screen.playerNamed(2, "   ");
    stage.wait(screen);
    screen.entryAnnounced(1);
    stage.wait(screen, entry);
    stage.write(17, 3, "7");
    stage.write(17, 13, "9");
    EXPECT_EQ(stage.wait(screen).news, "Anna: 7, PLAYER2: 9");
    // A wait without items between the entry and its item.
    screen.entryAnnounced(1);
    stage.wait(screen, entry);
    stage.write(5, 1, "Korrigieren");
    stage.wait(screen);
    stage.write(17, 3, "6");
    stage.write(17, 13, "5");
    EXPECT_EQ(stage.wait(screen).news, "Anna: 6, PLAYER2: 5");
    screen.entryAnnounced(2);
    stage.wait(screen, entry);
    stage.write(17, 13, "4");
    EXPECT_EQ(stage.wait(screen).news, "PLAYER2: 4");
}

}  // namespace
}  // namespace ww
