// One pricing round: the draw, the four guesses, their scoring and ranking, the reveal.

#include "game/game_state.h"

namespace ww {

namespace {

constexpr double computerGuessRange = 10000.0;
// Pushes an overbid behind every guess that is not over the price.
constexpr double overbidPenalty = 1e29;
constexpr int guessRow = 17;

int guessColumn(int podium) {
    return 3 + 10 * (podium - 1);
}

bool isHumanPodium(const GameState& state, int podium) {
    return podium <= state.playerCount && state.podiumHuman[podium] == 1;
}

void drawPrize(GameState& state) {
    seedRandom(static_cast<double>(secondsSinceMidnight()));
    const double catalogueSize = state.prizeName.size();
    state.currentPrize = roundToInt(floorToInt(nextRandom() * catalogueSize) + 1.0);
}

void askHuman(GameState& state, int podium) {
    locate(3, 1);
    printText(state.playerName[podium], false);
    printText(",sch\x84tzen sie den Preis von: ", false);
    printText(state.prizeName[state.currentPrize], false);
    announceLineEntry(podium);
    inputLine("", state.guess[podium]);
}

void collectGuesses(GameState& state) {
    for (state.loopCounter = 1; state.loopCounter <= 4; state.loopCounter += 1) {
        const int podium = roundToInt(state.loopCounter);
        if (isHumanPodium(state, podium)) {
            askHuman(state, podium);
        } else {
            state.guess[podium] =
                static_cast<Single>(floorToInt(nextRandom() * computerGuessRange));
        }
        locate(guessRow, guessColumn(podium));
        printNumber(state.guess[podium], true);
    }
}

void scoreGuesses(GameState& state) {
    const Single price = static_cast<Single>(state.prizePrice[state.currentPrize]);
    for (state.loopCounter = 1; state.loopCounter <= 4; state.loopCounter += 1) {
        const int podium = roundToInt(state.loopCounter);
        state.priceDifference[podium] = price - state.guess[podium];
    }
    state.overbidCount = 0;
    for (state.loopCounter = 1; state.loopCounter <= 4; state.loopCounter += 1) {
        const int podium = roundToInt(state.loopCounter);
        if (state.priceDifference[podium] < 0) {
            state.priceDifference[podium] = static_cast<Single>(
                static_cast<double>(state.priceDifference[podium]) + overbidPenalty);
            state.overbidCount += 1;
        }
    }
}

// Each podium counts the others whose difference is strictly larger; ties count for neither.
void rankGuesses(GameState& state) {
    for (int podium = 1; podium <= podiumCount; ++podium)
        state.beatenCount[podium] = 0;
    for (state.loopCounter = 1; state.loopCounter <= 4; state.loopCounter += 1) {
        const int podium = roundToInt(state.loopCounter);
        for (int other = 1; other <= podiumCount; ++other) {
            if (other != podium && state.priceDifference[podium] < state.priceDifference[other]) {
                state.beatenCount[podium] += 1;
            }
        }
    }
}

// Each run of blanks runs on into the next row. The first two overruns are blanked again by the
// run that follows, so only the last one counts: it clears the start of row 6.
void revealPrice(const GameState& state) {
    locate(3, 1);
    printText(ByteString(51, ' '), true);
    locate(3, 1);
    printText("Der Wahrenwert betr\x84gt: ", false);
    printNumber(state.prizePrice[state.currentPrize], true);
    locate(4, 1);
    printText(ByteString(56, ' '), true);
    locate(5, 1);
    printText(ByteString(56, ' '), true);
}

}  // namespace

void playGuessingRound(GameState& state) {
    drawPrize(state);
    for (;;) {
        collectGuesses(state);
        scoreGuesses(state);
        if (state.overbidCount != 4)
            break;
        locate(5, 1);
        printText("Alle Tips waren zu hoch.", true);
    }
    rankGuesses(state);
    revealPrice(state);
}

}  // namespace ww
