// What players really type, tried on whole games: every case must end as the game says it
// should, with the screen still showing exactly the text it records, never a crash or a hang.

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "screen/font.h"
#include "screen/platform.h"

namespace ww {
namespace {

std::vector<Key> keysOf(std::string_view text) {
    std::vector<Key> keys;
    for (char byte : text)
        keys.push_back(characterKey(static_cast<std::uint8_t>(byte)));
    return keys;
}

const Key ctrlC = characterKey(3);

// The 25 rows of the text grid at one line entry or key wait, joined into 1000 bytes.
struct Frame {
    ShowMoment moment;
    std::string text;

    std::string row(int row) const {
        return text.substr(static_cast<std::size_t>((row - 1) * textColumns), textColumns);
    }
    bool shows(std::string_view wanted) const { return text.find(wanted) != std::string::npos; }
};

// Nothing may be left of a glyph drawn over, nor of the edit cursor's mark: every cell that holds
// text shows exactly its glyph, white on black.
std::string cellsNotShowingTheirText(const ScreenView& view) {
    std::string faults;
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            const std::uint8_t code = view.text[cellIndex(row, column)];
            const bool underCursor =
                view.editCursor && view.editCursor->row == row && view.editCursor->column == column;
            if (code == noText || underCursor)
                continue;
            const Glyph& glyph = fontGlyph(code);
            for (int y = 0; y < cellSize; ++y) {
                for (int x = 0; x < cellSize; ++x) {
                    const bool set = (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
                    const int pixel = view.picture[pixelIndex((column - 1) * cellSize + x,
                                                              (row - 1) * cellSize + y)];
                    if (pixel != (set ? foregroundColour : backgroundColour)) {
                        faults += " (" + std::to_string(row) + "," + std::to_string(column) + ")";
                        x = y = cellSize;
                    }
                }
            }
        }
    }
    return faults;
}

struct Hang {};

// A player who first types the case's keys and then answers every line entry and every key
// wait with the case's answers, until the game ends. Keeps every frame.
class Player : public Platform {
  public:
    Player(std::vector<Key> keys, std::vector<Key> lineAnswer, std::vector<Key> waitAnswer)
        : pending_(keys.begin(), keys.end()),
          lineAnswer_(std::move(lineAnswer)),
          waitAnswer_(std::move(waitAnswer)) {}

    void open() override {}
    void close() override {}
    void show(const ScreenView& view, ShowMoment moment) override {
        if (moment == ShowMoment::flash)
            return;
        if (const std::string faults = cellsNotShowingTheirText(view); !faults.empty())
            screenFaults.push_back(faults);
        if (moment == ShowMoment::lineEntry || moment == ShowMoment::keyWait ||
            moment == ShowMoment::end) {
            std::string text;
            for (std::uint8_t code : view.text)
                text += code == noText ? ' ' : static_cast<char>(code);
            frames.push_back({moment, text});
        }
        if (pending_.empty() && moment == ShowMoment::lineEntry)
            pending_.insert(pending_.end(), lineAnswer_.begin(), lineAnswer_.end());
        if (pending_.empty() && moment == ShowMoment::keyWait)
            pending_.insert(pending_.end(), waitAnswer_.begin(), waitAnswer_.end());
    }
    std::optional<Key> pollKey() override {
        if (pending_.empty())
            return std::nullopt;
        return waitKey();
    }
    Key waitKey() override {
        if (pending_.empty())
            throw ProgramEnd{99};  // the game waits where this player has nothing to say
        if (++keysGiven > 200000)
            throw Hang{};
        const Key key = pending_.front();
        pending_.pop_front();
        return key;
    }
    void discardTypedKeys() override {}
    int centisecondsSinceMidnight() override { return 4320000; }
    void beep() override { ++beeps; }
    void hold(std::chrono::milliseconds) override {}

    std::vector<Frame> frames;
    std::vector<std::string> screenFaults;
    int beeps = 0;
    std::size_t keysGiven = 0;

    // The first frame that shows this text, or the last frame.
    const Frame& firstShowing(std::string_view wanted) const {
        for (const Frame& frame : frames) {
            if (frame.shows(wanted))
                return frame;
        }
        return frames.back();
    }

  private:
    std::deque<Key> pending_;
    std::vector<Key> lineAnswer_;
    std::vector<Key> waitAnswer_;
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

// The text on row 17 from podium 1's column, as the first guess was printed.
std::string firstGuessShown(const Player& player) {
    for (const Frame& frame : player.frames) {
        if (frame.row(17).substr(2, 3) != "   ")
            return frame.row(17).substr(2, 8);
    }
    return "";
}

std::vector<Key> operator+(std::vector<Key> keys, const std::vector<Key>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

const std::vector<BadInputCase> badInputCases{
    {"NameOf255CharactersAndA256thKey", keysOf("1\r" + std::string(256, 'a') + "\r"),
     [](const Player& player) {
         EXPECT_EQ(player.beeps, 1);
         // The name fills row 3 and six more rows; the prompt's text follows on the next.
         const Frame& guess = player.firstShowing(guessPrompt);
         EXPECT_EQ(guess.row(3), std::string(40, 'a'));
         EXPECT_EQ(guess.row(9), std::string(15, 'a') + std::string(25, ' '));
         EXPECT_TRUE(guess.row(10).starts_with(guessPrompt));
     }},
    {"NameOfControlCodes",
     keysOf("1\r\x01\x04\x0f\x10\x11\x13\x14\x16\x17\x18\x19\x1a\x1c\x1d\x1e\x1f\r"),
     [](const Player& player) {
         EXPECT_EQ(player.beeps, 0);
         const Frame& guess = player.firstShowing(guessPrompt);
         EXPECT_TRUE(guess.row(3).starts_with(
             "\x01\x04\x0f\x10\x11\x13\x14\x16\x17\x18\x19\x1a\x1c\x1d\x1e\x1f"));
         EXPECT_TRUE(guess.row(4).starts_with(guessPrompt));
     }},
    {"BellAndFormFeedInANameOnlyBeep", keysOf("1\rKi\x07\x0cwi\r"),
     [](const Player& player) {
         EXPECT_EQ(player.beeps, 2);
         EXPECT_TRUE(player.firstShowing(guessPrompt).shows("Kiwi" + guessPrompt));
     }},
    {"EscAndTabInEveryEntry",
     keysOf("4\x1b\t2\rBert\x1b\tAnna\r\t\x1b"
            "Bert\r"),
     [](const Player& player) {
         EXPECT_EQ(countOf(player.frames, correct), 0);
         EXPECT_TRUE(player.firstShowing(guessPrompt).shows("Anna" + guessPrompt));
         // The count "        2" asks for two names and no more.
         EXPECT_TRUE(player.frames.at(2).row(24).starts_with("Spieler  2 , wie ist ihr Name? "));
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
         EXPECT_EQ(countOf(player.frames, correct), 0);
         EXPECT_EQ(firstGuessShown(player), " 0      ");
     },
     keysOf("1\r")},
    {"GuessOf1eMinus50IsZero", keysOf("1\rKiwi\r1e-50\r"),
     [](const Player& player) {
         EXPECT_EQ(countOf(player.frames, correct), 0);
         EXPECT_EQ(firstGuessShown(player), " 0      ");
     },
     keysOf("1\r")},
    {"HexadecimalCount", keysOf("&H3\r"),
     [](const Player& player) {
         EXPECT_EQ(countOf(player.frames, "Spieler  3 , wie ist ihr Name?"), 1);
         EXPECT_EQ(countOf(player.frames, "Spieler  4 ,"), 0);
     }},
    {"OctalCount", keysOf("&O4\r"),
     [](const Player& player) {
         EXPECT_EQ(countOf(player.frames, "Spieler  4 , wie ist ihr Name?"), 1);
     }},
    {"OctalCountOfFiveIsAskedAgain", keysOf("&5\r2\r"),
     [](const Player& player) {
         EXPECT_EQ(countOf(player.frames, correct), 0);
         EXPECT_EQ(player.frames.at(1).row(23), countPrompt + "&5" + std::string(9, ' '));
         EXPECT_EQ(player.frames.at(1).row(24), countPrompt + std::string(11, ' '));
         EXPECT_EQ(countOf(player.frames, "Spieler  2 , wie ist ihr Name?"), 1);
     }},
    {"PasteOfAThousandKeysIntoAName", keysOf("1\r" + std::string(1000, 'x') + "\r"),
     [](const Player& player) {
         EXPECT_EQ(player.beeps, 1000 - 255);
         const Frame& guess = player.firstShowing(guessPrompt);
         EXPECT_EQ(guess.row(9), std::string(15, 'x') + std::string(25, ' '));
         EXPECT_TRUE(guess.row(10).starts_with(guessPrompt));
     }},
    {"PasteOfAThousandDigitsIntoACount", keysOf(std::string(1000, '7') + "\r1\rKiwi\r"),
     [](const Player& player) {
         EXPECT_EQ(player.beeps, 1000 - 255);
         const Frame& again = player.firstShowing(overflow);
         EXPECT_TRUE(again.shows(correct));
         EXPECT_TRUE(player.firstShowing(guessPrompt).shows("Kiwi" + guessPrompt));
     }},
    {"PasteOfAThousandKeysAtEveryKeyWait", keysOf("1\rKiwi\r"),
     [](const Player& player) { EXPECT_GT(player.keysGiven, std::size_t{1000}); }, keysOf("0\r"),
     keysOf(std::string(500, 'J') + std::string(499, 'x') + "j")},
    {"CapitalJAndCtrlCAtEveryKeyWait", keysOf("2\rAnna\rBert\r"),
     [](const Player& player) {
         EXPECT_EQ(countOf(player.frames, "*Unterbrochen*"), 0);
         EXPECT_FALSE(player.frames.back().shows("Beliebige Taste"));
     },
     keysOf("0\r"), std::vector{characterKey('J'), ctrlC, characterKey('j')}},
    {"CtrlCInTheCountEntryStops", keysOf("12") + std::vector{ctrlC} + keysOf("J"),
     [](const Player& player) {
         const Frame& last = player.frames.back();
         // The stop's text does not fit behind the typed line and starts the next row.
         EXPECT_EQ(last.row(21), countPrompt + "12" + std::string(9, ' '));
         EXPECT_TRUE(last.row(22).starts_with("*Unterbrochen*"));
         EXPECT_TRUE(
             last.shows("Beliebige Taste zum Fortsetzen dr\x81"
                        "cken"));
         EXPECT_EQ(player.keysGiven, 4u);
     }},
    {"CtrlCInAGuessStops", keysOf("1\rKiwi\r12") + std::vector{ctrlC} + keysOf("x"),
     [](const Player& player) {
         EXPECT_TRUE(player.frames.back().shows("12*Unterbrochen*"));
         EXPECT_EQ(player.keysGiven, 11u);
     }},
};

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, EndsAsTheGameSaysWithAnIntactScreen) {
    const BadInputCase& badInput = GetParam();
    Player player(badInput.keys, badInput.lineAnswer, badInput.waitAnswer);
    int status = -1;
    ASSERT_NO_THROW(status = runProgram(player));
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(player.frames.empty());
    EXPECT_EQ(player.frames.back().moment, ShowMoment::end);
    EXPECT_TRUE(player.screenFaults.empty())
        << "cells not showing their text:" << player.screenFaults.front();
    badInput.expect(player);
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(badInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ww
