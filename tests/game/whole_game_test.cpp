// Whole games from the title to either end, on the headless platform with a fixed clock. Each
// game's clock readings are searched with the game's own generator so that the rounds and the
// wheel go the way the test needs; the frames are checked against the texts that belong on
// their rows.

#include <gtest/gtest.h>

#include <functional>

#include "tests/game/draw_model.h"
#include "tests/game/game_driver.h"

namespace ww::testing {
namespace {

using WheelScores = std::array<int, wheelSlotCount>;

// The exit status starts at -1, so a game that was not run cannot pass for one that ended with 0.
// The two key counts are compared afterwards.
struct PlayedGame {
    int exitStatus = -1;
    std::vector<Frame> frames;
    std::size_t keysGiven = 0;
    std::size_t keysTaken = 0;
};

// Plays one whole game with these keys and clock readings (centiseconds since midnight).
PlayedGame playGame(std::vector<Key> keys, std::vector<int> clock) {
    RecordingPlatform platform(std::move(keys), std::move(clock));
    PlayedGame game;
    game.exitStatus = runProgram(platform);
    game.frames = std::move(platform.frames);
    game.keysGiven = platform.keysScripted;
    game.keysTaken = platform.keysTaken();
    return game;
}

// Collects the keys and clock readings of one game while its rounds are planned in order.
class GamePlan {
  public:
    // Planning draws from the shared generator, so it is set to the start seed first. The rounds
    // then have to be planned in playing order, without other draws in between, because each
    // search begins with the seed that the planned round before it left behind.
    GamePlan() { setRandomSeed(startSeed); }

    void type(std::string_view text) {
        const std::vector<Key> more = typed(text);
        keys.insert(keys.end(), more.begin(), more.end());
    }

    // The next round that satisfies wanted. Humans marked to type the price get it once the draw
    // is known; the others type their seat's guesses.
    RoundPlay round(Seats seats, const std::function<bool(const RoundPlay&)>& wanted,
                    std::vector<int> typingThePrice = {}) {
        const std::uint32_t before = randomSeed();
        RoundPlay found = findRound(
            seats,
            [&](RoundPlay& round) {
                if (!typingThePrice.empty()) {
                    Seats withPrice = seats;
                    for (int podium : typingThePrice) {
                        // Podiums count from 1 and seats from 0. Only the last entry is replaced:
                        // with a price of 250, {"99999", "0"} becomes {"99999", "250"}, so the
                        // first attempt is still typed as given.
                        withPrice[podium - 1].typed.back() = std::to_string(round.price);
                    }
                    // The price is known only after the draw, so the round is modelled a second
                    // time from the same seed and clock reading, now with the price typed. This
                    // also leaves the generator where the game will stand after the round, which
                    // the wheel model in lastRound depends on.
                    setRandomSeed(before);
                    round = modelRound(round.clock, withPrice);
                }
                return wanted(round);
            },
            nextClock);
        // The search changed only its own copies of the seats. The keys are made from these, so
        // the placeholder has to go here too, before typeRound; otherwise the game would be given
        // 0.
        for (int podium : typingThePrice) {
            seats[podium - 1].typed.back() = std::to_string(found.price);
        }
        clock.push_back(found.clock);
        nextClock = found.clock + 1;
        typeRound(found, seats);
        return found;
    }

    // The same, for a round whose wheel follows: wanted also sees the three wheel scores.
    RoundPlay lastRound(Seats seats, const std::function<bool(const RoundPlay&)>& roundWanted,
                        const std::function<bool(const WheelScores&)>& wheelWanted,
                        std::vector<int> typingThePrice = {}) {
        return round(
            seats,
            [&](const RoundPlay& round) {
                if (!roundWanted(round))
                    return false;
                // The wheel is modelled only for rounds that fit, and from the generator state at
                // the end of the round, as in the game. The member is overwritten for every
                // candidate that gets this far, so after the search it holds the accepted round's
                // scores.
                wheel = modelWheel();
                return wheelWanted(wheel);
            },
            typingThePrice);
    }

    std::vector<Key> keys;
    std::vector<int> clock;
    WheelScores wheel{};

  private:
    // A human types in every attempt; every winner's announcement waits for "j".
    void typeRound(const RoundPlay& round, const Seats& seats) {
        for (std::size_t attempt = 0; attempt < round.attempts.size(); ++attempt) {
            for (const Seat& seat : seats) {
                // When a round has more attempts than the seat has entries, the last entry is
                // typed again: with two entries, attempts 0, 1 and 2 use entries 0, 1 and 1. A
                // human seat therefore needs at least one entry.
                if (seat.human)
                    type(seat.typed[std::min(attempt, seat.typed.size() - 1)] + "\n");
            }
        }
        // Winner 0 means that the round ended without one and the game does not wait. A "j" queued
        // then would go to a later prompt and shift the keys behind it.
        if (round.winner != 0)
            type("j");
    }

    // The first search starts at 12 * 60 * 60 * 100 centiseconds, later ones just after the last
    // reading used.
    int nextClock = 4320000;  // noon
};

// Stands for the drawn price, which GamePlan::round fills in; the draws do not depend on it.
const std::string laterThePrice = "0";

Seat human(std::string guess) {
    return Seat::person({std::move(guess)});
}
const Seat computer = Seat::computer();

std::string prizeName(const RoundPlay& round) {
    return catalogue().prizeName[round.prize];
}

// Gives plain digits to be typed; numberText would add the blanks of the printed form.
std::string guessText(Single guess) {
    return std::to_string(static_cast<long>(guess));
}

// Walks through a game's frames in order.
class Frames {
  public:
    // Only a reference is kept, so the game has to outlive this object. Frames handed out earlier
    // stay valid while later ones are fetched.
    explicit Frames(const PlayedGame& game) : game_(game) {}
    const Frame& next(ShowMoment moment) {
        if (index_ >= game_.frames.size()) {
            // A game that ended early is reported without stopping the test. The static empty
            // frame gives the caller something valid to refer to, where reading on would go past
            // the end.
            ADD_FAILURE() << "no frame " << index_;
            static const Frame none{};
            return none;
        }
        const Frame& frame = game_.frames[index_++];
        EXPECT_EQ(frame.moment, moment) << "frame " << index_ - 1;
        return frame;
    }
    bool done() const { return index_ == game_.frames.size(); }

  private:
    const PlayedGame& game_;
    std::size_t index_ = 0;
};

void expectRowStartsWith(const Frame& frame, int row, const std::string& text) {
    EXPECT_EQ(frame.row(row).substr(0, text.size()), text) << "row " << row;
}

// The prompt fills row 3 from column 1; the prize name follows it, or starts row 4 when it does
// not fit into what is left of row 3.
void expectPrompt(const Frame& frame, const std::string& name, const std::string& prize) {
    const std::string text = name + ",sch\x84tzen sie den Preis von: ";
    expectRowStartsWith(frame, 3, text);
    // The fixed part has 29 characters. For "Anna" the text is 33 long, the prize starts in column
    // 34, and at most 41 - 34 = 7 characters of it are expected on row 3.
    const int column = static_cast<int>(text.size()) + 1;
    if (static_cast<int>(prize.size()) <= 41 - column) {
        EXPECT_EQ(frame.at(3, column, prize.size() + 1), prize + "?");
    } else {
        expectRowStartsWith(frame, 4, prize.substr(0, 40));
    }
}

void expectGuesses(const Frame& frame, const Guesses& guesses) {
    for (int podium = 1; podium <= podiumCount; ++podium) {
        // The guesses start in columns 3, 13, 23 and 33. numberText puts blanks around a positive
        // number, so 99999 is compared as the seven characters " 99999 ", and the last blank shows
        // that no old digit is left behind it.
        const std::string printed = numberText(static_cast<long>(guesses[podium - 1]));
        EXPECT_EQ(frame.at(17, 3 + 10 * (podium - 1), printed.size()), printed)
            << "podium " << podium;
    }
}

void expectReveal(const Frame& frame, const RoundPlay& round) {
    // trimmedRow drops the blanks at the end of the row, so the blank that ends numberText is cut
    // off as well. The one before the number stays.
    EXPECT_EQ(frame.trimmedRow(3),
              "Der Wahrenwert betr\x84gt: " +
                  numberText(round.price).substr(0, numberText(round.price).size() - 1));
    EXPECT_EQ(frame.trimmedRow(4), "");
    expectGuesses(frame, round.last());
}

void expectRoundWinner(const Frame& frame, const RoundPlay& round) {
    expectReveal(frame, round);
    EXPECT_EQ(frame.trimmedRow(5),
              "Player " + std::to_string(round.winner) + ", sie haben sich f\x81r die");
    EXPECT_EQ(frame.trimmedRow(6), "Endrunde qualifiziert.");
    // The literal is split because c is a hexadecimal digit and would be read as part of the
    // escape. The r after \x81 above needs no split.
    EXPECT_EQ(frame.trimmedRow(7),
              "Dr\x81"
              "cken sie [j] um fortzufahren.");
}

// Samples three points of the picture and the labels of the outer podiums, to show that the text
// has not wiped or scrolled the stage.
void expectStageBehind(const Frame& frame) {
    EXPECT_EQ(frame.pixel(0, 0), 1);
    EXPECT_EQ(frame.pixel(15, 125), 2);
    EXPECT_EQ(frame.pixel(312, 171), 1);
    EXPECT_EQ(frame.at(14, 3, 7), "PLAYER1");
    EXPECT_EQ(frame.at(14, 33, 7), "PLAYER4");
}

std::string resultLine(int slot, int score) {
    return "Player " + numberText(slot) + ": " + numberText(score);
}

void expectSpin(const Frame& frame, const std::string& name, const WheelScores& scores, int slot) {
    EXPECT_EQ(frame.at(3, 18, 7), "DAS RAD");
    EXPECT_EQ(frame.trimmedRow(22), name);
    EXPECT_EQ(frame.trimmedRow(23),
              "dr\x81"
              "cken sie [j] um das Rad zu drehen.");
    // The frame is taken before this slot spins. For slot 2, row 5 shows the result of slot 1, and
    // rows 6 and 7 still have to be empty.
    for (int done = 1; done < slot; ++done) {
        expectRowStartsWith(frame, 4 + done, resultLine(done, scores[done - 1]));
    }
    for (int open = slot; open <= wheelSlotCount; ++open)
        EXPECT_EQ(frame.trimmedRow(4 + open), "");
    EXPECT_EQ(frame.pixel(110, 120), 0);
    EXPECT_EQ(frame.pixel(0, 0), 1);
}

// An announcement takes four rows. The caller gives its first row as it stands after any
// scrolling, so one announcement can be expected at different rows in successive frames.
void expectFinalist(const Frame& frame, int row, const std::string& name) {
    EXPECT_EQ(frame.trimmedRow(row), name) << "row " << row;
    EXPECT_EQ(frame.trimmedRow(row + 1), "sie haben sich f\x81r das Finale");
    EXPECT_EQ(frame.trimmedRow(row + 2), "qualifiziert!");
    EXPECT_EQ(frame.trimmedRow(row + 3),
              "Dr\x81"
              "cken sie [j] um fortzusetzen");
}

void expectClearedEnd(const Frame& frame) {
    EXPECT_EQ(frame.moment, ShowMoment::end);
    EXPECT_TRUE(frame.textIsEmpty());
    // ASSERT leaves this helper at the first coloured point, which avoids a message for every
    // point of an uncleared picture. The calling test goes on.
    for (std::uint8_t colour : frame.picture)
        ASSERT_EQ(colour, 0);
}

void expectRegistration(Frames& frames, const std::vector<std::string>& names) {
    EXPECT_EQ(frames.next(ShowMoment::lineEntry).trimmedRow(24), "ANZAHL DER MITSPIELER (1-4)?");
    for (std::size_t player = 1; player <= names.size(); ++player) {
        EXPECT_EQ(frames.next(ShowMoment::lineEntry).trimmedRow(24),
                  "Spieler " + numberText(static_cast<long>(player)) + ", wie ist ihr Name?");
    }
}

// A game can end with status 0 and still have asked for less than planned. Leftover keys show that
// the plan and the game went different ways.
void expectPlayedToTheEnd(const PlayedGame& game) {
    EXPECT_EQ(game.exitStatus, 0);
    EXPECT_EQ(game.keysTaken, game.keysGiven);
}

// Podium 1 is the human's in the tests that use this, so winners 2, 3 and 4 are computers. A round
// without a winner is refused too.
bool computerWinsAlone(const RoundPlay& round) {
    return round.winner > 1;
}
bool someoneWins(const RoundPlay& round) {
    return round.winner != 0;
}
// Thirty characters and the question mark fit on row 4 even when the name starts there. Row 5 then
// stays free for the message about guesses that were too high.
bool shortPrize(const RoundPlay& round) {
    return prizeName(round).size() <= 30;
}

TEST(WholeGame, OnePlayerWhoNeverQualifiesEndsAfterRoundThreeWithItsScreenShown) {
    GamePlan plan;
    plan.type("1\nAnna\n");
    const Seats guessingZero{human("0"), computer, computer, computer};
    const RoundPlay first = plan.round(guessingZero, computerWinsAlone);
    const RoundPlay second = plan.round(guessingZero, computerWinsAlone);
    // In round 3 Anna types the best computer guess, so the closest guess is shared.
    const std::uint32_t beforeThird = randomSeed();
    // The probe plans the round with Anna still guessing 0, only to learn the best computer guess.
    // It starts at the clock reading the plan would use next, and the seed is put back afterwards,
    // so the real search meets the same draws.
    const RoundPlay probe = findRound(guessingZero, computerWinsAlone, plan.clock.back() + 1);
    setRandomSeed(beforeThird);
    const std::string tie = guessText(probe.last()[probe.winner - 1]);
    const RoundPlay third = plan.round({human(tie), computer, computer, computer},
                                       [](const RoundPlay& r) { return r.winner == 0; });
    // The typed guess belongs to the draws of the probe's reading. At another reading the round
    // could have missed a winner for another reason than the tie.
    ASSERT_EQ(third.clock, probe.clock);

    const PlayedGame game = playGame(plan.keys, plan.clock);
    expectPlayedToTheEnd(game);
    Frames frames(game);
    expectRegistration(frames, {"Anna"});

    const Frame& firstPrompt = frames.next(ShowMoment::lineEntry);
    expectPrompt(firstPrompt, "Anna", prizeName(first));
    expectStageBehind(firstPrompt);
    expectRoundWinner(frames.next(ShowMoment::keyWait), first);

    const Frame& secondPrompt = frames.next(ShowMoment::lineEntry);
    expectPrompt(secondPrompt, "Anna", prizeName(second));
    for (int row = 5; row <= 8; ++row)
        EXPECT_EQ(secondPrompt.trimmedRow(row), "");
    expectGuesses(secondPrompt, first.last());  // row 17 is not blanked between rounds
    expectRoundWinner(frames.next(ShowMoment::keyWait), second);

    expectPrompt(frames.next(ShowMoment::lineEntry), "Anna", prizeName(third));
    // No winner in round 3: the program ends right after the reveal, nothing cleared.
    const Frame& end = frames.next(ShowMoment::end);
    expectReveal(end, third);
    for (int row = 5; row <= 8; ++row)
        EXPECT_EQ(end.trimmedRow(row), "");
    expectStageBehind(end);
    EXPECT_TRUE(frames.done());
}

TEST(WholeGame, AComputerWinnerOfRoundThreeIsTheLastWaitBeforeTheEnd) {
    GamePlan plan;
    plan.type("1\nAnna\n");
    const Seats guessingZero{human("0"), computer, computer, computer};
    plan.round(guessingZero, computerWinsAlone);
    plan.round(guessingZero, computerWinsAlone);
    const RoundPlay third = plan.round(guessingZero, computerWinsAlone);

    const PlayedGame game = playGame(plan.keys, plan.clock);
    expectPlayedToTheEnd(game);
    // Registration takes 2 frames, three rounds take a prompt and a wait each, and the end takes
    // 1: 2 + 3 * 2 + 1 = 9. The fixed indexes below rely on this.
    ASSERT_EQ(game.frames.size(), 9u);
    expectRoundWinner(game.frames[7], third);
    const Frame& end = game.frames[8];
    EXPECT_EQ(end.moment, ShowMoment::end);
    expectReveal(end, third);
    for (int row = 5; row <= 8; ++row)
        EXPECT_EQ(end.trimmedRow(row), "");
    expectStageBehind(end);
}

TEST(WholeGame, OnePlayerWhoWinsRoundOneMeetsTheWheelAfterTwoComputerRounds) {
    GamePlan plan;
    plan.type("1\nAnna\n");
    const Seats allComputers{computer, computer, computer, computer};
    const RoundPlay first = plan.round({human(laterThePrice), computer, computer, computer},
                                       [](const RoundPlay& r) { return r.winner == 1; }, {1});
    const RoundPlay second = plan.round(allComputers, someoneWins);
    // Slot 1 tops slot 2, which tops slot 3: slot 1's announcement scrolls, and so does slot 2's.
    const RoundPlay third = plan.lastRound(
        allComputers, someoneWins, [](const WheelScores& s) { return s[0] > s[1] && s[1] > s[2]; });
    const WheelScores scores = plan.wheel;
    // Three spins and two announcements take one "j" each; typeRound has already queued those for
    // the round winners.
    plan.type("jjjjj");

    const PlayedGame game = playGame(plan.keys, plan.clock);
    expectPlayedToTheEnd(game);
    Frames frames(game);
    expectRegistration(frames, {"Anna"});
    expectPrompt(frames.next(ShowMoment::lineEntry), "Anna", prizeName(first));
    const Frame& firstWin = frames.next(ShowMoment::keyWait);
    expectRoundWinner(firstWin, first);
    EXPECT_EQ(firstWin.at(17, 3, numberText(first.price).size()), numberText(first.price));
    // Nobody types any more: the computer plays all four podiums.
    expectRoundWinner(frames.next(ShowMoment::keyWait), second);
    expectRoundWinner(frames.next(ShowMoment::keyWait), third);

    const Frame& firstSpin = frames.next(ShowMoment::keyWait);
    expectSpin(firstSpin, "Anna", scores, 1);
    EXPECT_EQ(firstSpin.pixel(169, 130), 1);  // no flash yet
    expectSpin(frames.next(ShowMoment::keyWait), "Player 2", scores, 2);
    expectSpin(frames.next(ShowMoment::keyWait), "Player 3", scores, 3);

    const Frame& topScorer = frames.next(ShowMoment::keyWait);
    // By now everything has moved up one row: the title from row 3 to 2, the first result from row
    // 5 to 4.
    expectFinalist(topScorer, 20, "Anna");
    EXPECT_EQ(topScorer.at(2, 18, 7), "DAS RAD");
    expectRowStartsWith(topScorer, 4, resultLine(1, scores[0]));
    EXPECT_EQ(topScorer.pixel(160, 70), 0);  // the rim's top, one text row higher
    const Frame& runnerUp = frames.next(ShowMoment::keyWait);
    // The second announcement moves the text up four more rows: Anna's goes from row 20 to 16, and
    // slot 2's result, first printed on row 6, is now on row 1.
    expectFinalist(runnerUp, 16, "Anna");
    expectFinalist(runnerUp, 20, "Player 2");
    expectRowStartsWith(runnerUp, 1, resultLine(2, scores[1]));
    expectClearedEnd(frames.next(ShowMoment::end));
    EXPECT_TRUE(frames.done());
}

TEST(WholeGame, FourPlayersQualifyOnePerRoundAndTheFourthMissesTheWheel) {
    const std::vector<std::string> names{"Anna", "Bert", "Cleo", "Dora"};
    GamePlan plan;
    plan.type("4\nAnna\nBert\nCleo\nDora\n");
    // Bert wins by typing the exact price and leaves podium 2 to the computer for round 2. Cleo
    // does the same with podium 3 for round 3.
    const RoundPlay first = plan.round({human("0"), human(laterThePrice), human("0"), human("0")},
                                       [](const RoundPlay& r) { return r.winner == 2; }, {2});
    const RoundPlay second = plan.round({human("0"), computer, human(laterThePrice), human("0")},
                                        [](const RoundPlay& r) { return r.winner == 3; }, {3});
    // The highest wheel score is shared, so nobody reaches the finale.
    const RoundPlay third = plan.lastRound(
        {human(laterThePrice), computer, computer, human("0")},
        [](const RoundPlay& r) { return r.winner == 1; },
        [](const WheelScores& s) {
            // Each comparison adds 0 or 1. Scores of 40, 80 and 80 give 0 + 1 + 1 = 2 and are
            // taken; 40, 40 and 80 give 1 and are refused, since slot 3 would be alone on top.
            const int top = std::max({s[0], s[1], s[2]});
            return (s[0] == top) + (s[1] == top) + (s[2] == top) >= 2;
        },
        {1});
    const WheelScores scores = plan.wheel;
    plan.type("jjj");

    const PlayedGame game = playGame(plan.keys, plan.clock);
    expectPlayedToTheEnd(game);
    Frames frames(game);
    expectRegistration(frames, names);
    for (const std::string& name : names) {
        expectPrompt(frames.next(ShowMoment::lineEntry), name, prizeName(first));
    }
    expectRoundWinner(frames.next(ShowMoment::keyWait), first);
    for (const char* name : {"Anna", "Cleo", "Dora"}) {
        expectPrompt(frames.next(ShowMoment::lineEntry), name, prizeName(second));
    }
    expectRoundWinner(frames.next(ShowMoment::keyWait), second);
    for (const char* name : {"Anna", "Dora"}) {
        expectPrompt(frames.next(ShowMoment::lineEntry), name, prizeName(third));
    }
    expectRoundWinner(frames.next(ShowMoment::keyWait), third);
    // The slots follow the order of the podiums, not the order of qualifying, which was Bert,
    // Cleo, Anna.
    expectSpin(frames.next(ShowMoment::keyWait), "Anna", scores, 1);
    expectSpin(frames.next(ShowMoment::keyWait), "Bert", scores, 2);
    expectSpin(frames.next(ShowMoment::keyWait), "Cleo", scores, 3);
    expectClearedEnd(frames.next(ShowMoment::end));
    EXPECT_TRUE(frames.done());
}

TEST(WholeGame, AllGuessesTooHighRepeatTheSamePrize) {
    GamePlan plan;
    plan.type("1\nAnna\n");
    const Seats allComputers{computer, computer, computer, computer};
    // A second attempt comes only when the three computer guesses are too high along with 99999.
    // Asking for exactly two attempts picks such a draw, and the typed price then settles it.
    const RoundPlay first = plan.round(
        {Seat::person({"99999", laterThePrice}), computer, computer, computer},
        [](const RoundPlay& r) { return r.attempts.size() == 2 && r.winner == 1 && shortPrize(r); },
        {1});
    const RoundPlay second = plan.round(allComputers, someoneWins);
    // Slot 1 alone on top, the other two equal: one announcement, scrolled.
    const RoundPlay third = plan.lastRound(allComputers, someoneWins, [](const WheelScores& s) {
        return s[0] > s[1] && s[1] == s[2];
    });
    const WheelScores scores = plan.wheel;
    // Three spins and one announcement: slots 2 and 3 share the lower score, so there is no
    // runner-up to announce.
    plan.type("jjjj");

    const PlayedGame game = playGame(plan.keys, plan.clock);
    expectPlayedToTheEnd(game);
    Frames frames(game);
    expectRegistration(frames, {"Anna"});
    const Frame& firstAttempt = frames.next(ShowMoment::lineEntry);
    expectPrompt(firstAttempt, "Anna", prizeName(first));
    EXPECT_EQ(firstAttempt.trimmedRow(5), "");
    const Frame& secondAttempt = frames.next(ShowMoment::lineEntry);
    EXPECT_EQ(secondAttempt.trimmedRow(5), "Alle Tips waren zu hoch.");
    expectPrompt(secondAttempt, "Anna", prizeName(first));
    expectGuesses(secondAttempt, first.attempts[0]);
    EXPECT_EQ(secondAttempt.at(17, 3, 7), " 99999 ");
    expectRoundWinner(frames.next(ShowMoment::keyWait), first);
    expectRoundWinner(frames.next(ShowMoment::keyWait), second);
    expectRoundWinner(frames.next(ShowMoment::keyWait), third);
    expectSpin(frames.next(ShowMoment::keyWait), "Anna", scores, 1);
    expectSpin(frames.next(ShowMoment::keyWait), "Player 2", scores, 2);
    expectSpin(frames.next(ShowMoment::keyWait), "Player 3", scores, 3);
    const Frame& topScorer = frames.next(ShowMoment::keyWait);
    expectFinalist(topScorer, 20, "Anna");
    EXPECT_EQ(topScorer.trimmedRow(24), "");
    expectClearedEnd(frames.next(ShowMoment::end));
    EXPECT_TRUE(frames.done());
}

TEST(WholeGame, PodiumFoursWinnerTakesEveryFreeWheelSlot) {
    const std::vector<std::string> names{"Anna", "Bert", "Cleo", "Dora"};
    GamePlan plan;
    plan.type("4\nAnna\nBert\nCleo\nDora\n");
    const RoundPlay first =
        plan.round({human("-5"), human("-5"), human("-5"), human(laterThePrice)},
                   [](const RoundPlay& r) { return r.winner == 4; }, {4});
    // Three guesses of -5 are equally far from the price, so once the computer is over, the
    // closest guess is shared and nobody wins.
    const Seats humansBelowZero{human("-5"), human("-5"), human("-5"), computer};
    // The computer on podium 4 wins round 2; in round 3 it is over and the humans tie.
    const RoundPlay second =
        plan.round(humansBelowZero, [](const RoundPlay& r) { return r.winner == 4; });
    const RoundPlay third = plan.lastRound(
        humansBelowZero, [](const RoundPlay& r) { return r.winner == 0; },
        [](const WheelScores& s) { return s[2] > s[0] && s[0] == s[1]; });
    const WheelScores scores = plan.wheel;
    // Round 3 has no winner and queued no "j", so these four serve the three spins and the one
    // announcement.
    plan.type("jjjj");

    const PlayedGame game = playGame(plan.keys, plan.clock);
    expectPlayedToTheEnd(game);
    Frames frames(game);
    expectRegistration(frames, names);
    for (const std::string& name : names) {
        expectPrompt(frames.next(ShowMoment::lineEntry), name, prizeName(first));
    }
    expectRoundWinner(frames.next(ShowMoment::keyWait), first);
    for (const char* name : {"Anna", "Bert", "Cleo"}) {
        expectPrompt(frames.next(ShowMoment::lineEntry), name, prizeName(second));
    }
    expectRoundWinner(frames.next(ShowMoment::keyWait), second);
    for (const char* name : {"Anna", "Bert", "Cleo"}) {
        expectPrompt(frames.next(ShowMoment::lineEntry), name, prizeName(third));
    }
    // No winner in round 3, so no wait before the wheel.
    for (int slot = 1; slot <= wheelSlotCount; ++slot) {
        // Nobody but Dora has qualified, and all three slots carry her name instead of "Player 2"
        // or "Player 3".
        expectSpin(frames.next(ShowMoment::keyWait), "Dora", scores, slot);
    }
    const Frame& finalist = frames.next(ShowMoment::keyWait);
    // Slot 3's result is on row 7 and its announcement fits right below, on rows 8 to 11, so
    // nothing has scrolled.
    expectFinalist(finalist, 8, "Dora");
    expectRowStartsWith(finalist, 7, resultLine(3, scores[2]));
    expectClearedEnd(frames.next(ShowMoment::end));
    EXPECT_TRUE(frames.done());
}

}  // namespace
}  // namespace ww::testing
