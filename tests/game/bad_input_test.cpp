// What players really type, tried on whole games: every case must end as the game says it
// should, with the screen still showing exactly the text it records, never a crash or a hang.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "tests/support/call_log_platform.h"
#include "tests/support/keys.h"

namespace ww {
namespace {

using testing::CallLogPlatform;
using testing::Frame;

std::vector<Key> keysOf(std::string_view text) {
    return testing::typed(text);
}

const Key ctrlC = ctrlKey('C');

// A player who first types the case's keys and then answers every line entry and every key
// wait with the case's answers, until the game ends. Keeps every frame, and every cell that did
// not show its text.
struct Player {
    CallLogPlatform platform;
    std::vector<std::string> screenFaults;

    Player(std::vector<Key> keys, std::vector<Key> lineAnswer, std::vector<Key> waitAnswer)
        : platform(std::move(keys), {4320000}) {
        platform.answerWith(std::move(lineAnswer), std::move(waitAnswer));
        platform.limitKeys(200000);
        platform.onPresent = [this](const ScreenView& view, PresentMoment) {
            // Nothing may be left of a glyph drawn over, nor of the edit cursor's mark.
            if (const std::string faults = testing::cellsNotShowingTheirText(view); !faults.empty())
                screenFaults.push_back(faults);
        };
    }

    const std::vector<Frame>& frames() const { return platform.frames; }
    int beeps() const { return platform.beeps(); }
    std::size_t keysGiven() const { return platform.keysGiven; }

    // The first frame that shows this text; the test fails when none does.
    const Frame& firstShowing(std::string_view wanted) const {
        for (const Frame& frame : frames()) {
            if (frame.shows(wanted))
                return frame;
        }
        throw std::runtime_error("no frame shows \"" + std::string(wanted) + "\"");
    }
};

struct BadInputCase {
    const char* name;
    std::vector<Key> keys;
    std::function<void(const Player&)> expect;
    std::vector<Key> lineAnswer = keysOf("0\r");
    std::vector<Key> waitAnswer = keysOf("j");
};
void PrintTo(const BadInputCase& badInput, std::ostream* out) {
    *out << badInput.name;
}

const std::string guessPrompt =
    ",sch\x84"
    "tzen sie den Preis von: ";
const std::string correct = "Korrigieren Sie die Eingabe";
const std::string overflow =
    "\x9A"
    "berlauf";
const std::string countPrompt = "ANZAHL DER MITSPIELER (1-4)? ";

int countOf(const std::vector<Frame>& frames, std::string_view wanted) {
    int count = 0;
    for (const Frame& frame : frames)
        count += frame.shows(wanted) ? 1 : 0;
    return count;
}

// The text on row 17 from podium 1's column, as the first guess was printed; the test fails
// when no frame shows one.
std::string firstGuessShown(const Player& player) {
    for (const Frame& frame : player.frames()) {
        if (frame.row(17).substr(2, 3) != "   ")
            return frame.row(17).substr(2, 8);
    }
    throw std::runtime_error("no frame shows a guess on row 17");
}

const std::vector<BadInputCase> badInputCases{
    {"NameOf255CharactersAndA256thKey", keysOf("1\r" + std::string(256, 'a') + "\r"),
     [](const Player& player) {
         EXPECT_EQ(player.beeps(), 1);
         // The name fills row 3 and six more rows; the prompt's text follows on the next.
         const Frame& guess = player.firstShowing(guessPrompt);
         EXPECT_EQ(guess.row(3), std::string(40, 'a'));
         EXPECT_EQ(guess.row(9), std::string(15, 'a') + std::string(25, ' '));
         EXPECT_TRUE(guess.row(10).starts_with(guessPrompt));
     }},
    {"NameOfControlCodes",
     keysOf("1\r\x01\x04\x0f\x10\x11\x13\x14\x16\x17\x18\x19\x1a\x1c\x1d\x1e\x1f\r"),
     [](const Player& player) {
         EXPECT_EQ(player.beeps(), 0);
         const Frame& guess = player.firstShowing(guessPrompt);
         EXPECT_TRUE(guess.row(3).starts_with(
             "\x01\x04\x0f\x10\x11\x13\x14\x16\x17\x18\x19\x1a\x1c\x1d\x1e\x1f"));
         EXPECT_TRUE(guess.row(4).starts_with(guessPrompt));
     }},
    {"BellAndFormFeedInANameOnlyBeep", keysOf("1\rKi\x07\x0cwi\r"),
     [](const Player& player) {
         EXPECT_EQ(player.beeps(), 1);  // both come in one burst of keys
         EXPECT_TRUE(player.firstShowing(guessPrompt).shows("Kiwi" + guessPrompt));
     }},
    {"EscAndTabInEveryEntry",
     keysOf("4\x1b\t2\rBert\x1b\tAnna\r\t\x1b"
            "Bert\r"),
     [](const Player& player) {
         EXPECT_EQ(countOf(player.frames(), correct), 0);
         EXPECT_TRUE(player.firstShowing(guessPrompt).shows("Anna" + guessPrompt));
         // The count "        2" asks for two names and no more.
         EXPECT_TRUE(player.frames().at(2).row(24).starts_with("Spieler  2 , wie ist ihr Name? "));
         EXPECT_EQ(firstGuessShown(player), " 0      ");
     },
     keysOf("99\x1b\t0\r")},
    {"GuessOf1e40IsAnOverflow", keysOf("1\rKiwi\r1e40\r"),
     [](const Player& player) {
         const Frame& again = player.firstShowing(overflow);
         EXPECT_TRUE(again.shows(overflow));
         EXPECT_TRUE(again.shows(correct));
         EXPECT_EQ(firstGuessShown(player), " 0      ");
     }},
    {"GuessOfMinusZeroIsZero", keysOf("1\rKiwi\r-0\r"),
     [](const Player& player) {
         EXPECT_EQ(countOf(player.frames(), correct), 0);
         EXPECT_EQ(firstGuessShown(player), " 0      ");
     },
     keysOf("1\r")},
    {"GuessOf1eMinus50IsZero", keysOf("1\rKiwi\r1e-50\r"),
     [](const Player& player) {
         EXPECT_EQ(countOf(player.frames(), correct), 0);
         EXPECT_EQ(firstGuessShown(player), " 0      ");
     },
     keysOf("1\r")},
    {"HexadecimalCount", keysOf("&H3\r"),
     [](const Player& player) {
         EXPECT_EQ(countOf(player.frames(), "Spieler  3 , wie ist ihr Name?"), 1);
         EXPECT_EQ(countOf(player.frames(), "Spieler  4 ,"), 0);
     }},
    {"OctalCount", keysOf("&O4\r"),
     [](const Player& player) {
         EXPECT_EQ(countOf(player.frames(), "Spieler  4 , wie ist ihr Name?"), 1);
     }},
    {"OctalCountOfFiveIsAskedAgain", keysOf("&5\r2\r"),
     [](const Player& player) {
         EXPECT_EQ(countOf(player.frames(), correct), 0);
         EXPECT_EQ(player.frames().at(1).row(23), countPrompt + "&5" + std::string(9, ' '));
         EXPECT_EQ(player.frames().at(1).row(24), countPrompt + std::string(11, ' '));
         EXPECT_EQ(countOf(player.frames(), "Spieler  2 , wie ist ihr Name?"), 1);
     }},
    {"PasteOfAThousandKeysIntoAName", keysOf("1\r" + std::string(1000, 'x') + "\r"),
     [](const Player& player) {
         EXPECT_EQ(player.beeps(), 1);  // once for the burst, not for each refused key
         const Frame& guess = player.firstShowing(guessPrompt);
         EXPECT_EQ(guess.row(9), std::string(15, 'x') + std::string(25, ' '));
         EXPECT_TRUE(guess.row(10).starts_with(guessPrompt));
     }},
    {"PasteOfAThousandDigitsIntoACount", keysOf(std::string(1000, '7') + "\r1\rKiwi\r"),
     [](const Player& player) {
         EXPECT_EQ(player.beeps(), 1);
         const Frame& again = player.firstShowing(overflow);
         EXPECT_TRUE(again.shows(correct));
         EXPECT_TRUE(player.firstShowing(guessPrompt).shows("Kiwi" + guessPrompt));
     }},
    {"PasteOfAThousandKeysAtEveryKeyWait", keysOf("1\rKiwi\r"),
     [](const Player& player) { EXPECT_GT(player.keysGiven(), std::size_t{1000}); }, keysOf("0\r"),
     keysOf(std::string(500, 'J') + std::string(499, 'x') + "j")},
    {"CapitalJAndCtrlCAtEveryKeyWait", keysOf("2\rAnna\rBert\r"),
     [](const Player& player) {
         EXPECT_EQ(countOf(player.frames(), "*Unterbrochen*"), 0);
         EXPECT_FALSE(player.frames().back().shows("Beliebige Taste"));
     },
     keysOf("0\r"), std::vector{characterKey('J'), ctrlC, characterKey('j')}},
    {"CtrlCInTheCountEntryStops", keysOf("12") + std::vector{ctrlC} + keysOf("J"),
     [](const Player& player) {
         const Frame& last = player.frames().back();
         // The stop's text does not fit behind the typed line and starts the next row.
         EXPECT_EQ(last.row(21), countPrompt + "12" + std::string(9, ' '));
         EXPECT_TRUE(last.row(22).starts_with("*Unterbrochen*"));
         EXPECT_TRUE(
             last.shows("Beliebige Taste zum Fortsetzen dr\x81"
                        "cken"));
         EXPECT_EQ(player.keysGiven(), 4u);
     }},
    {"CtrlCInAGuessStops", keysOf("1\rKiwi\r12") + std::vector{ctrlC} + keysOf("x"),
     [](const Player& player) {
         EXPECT_TRUE(player.frames().back().shows("12*Unterbrochen*"));
         EXPECT_EQ(player.keysGiven(), 11u);
     }},
};

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, EndsAsTheGameSaysWithAnIntactScreen) {
    const BadInputCase& badInput = GetParam();
    Player player(badInput.keys, badInput.lineAnswer, badInput.waitAnswer);
    int status = -1;
    ASSERT_NO_THROW(status = runProgram(player.platform));
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(player.frames().empty());
    EXPECT_EQ(player.frames().back().moment, PresentMoment::end);
    EXPECT_TRUE(player.screenFaults.empty())
        << "cells not showing their text:" << player.screenFaults.front();
    badInput.expect(player);
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(badInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ww
