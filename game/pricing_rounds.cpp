// The three pricing rounds: each round's winner, the announcement and the hand-over.

#include <array>

#include "game/game_state.h"

namespace ww {

namespace {

// The announcement names the podium by its number, never by the player's name.
constexpr std::array<const char*, podiumCount> winnerLines{{
    "Player 1, sie haben sich f\x81r die",
    "Player 2, sie haben sich f\x81r die",
    "Player 3, sie haben sich f\x81r die",
    "Player 4, sie haben sich f\x81r die",
}};

bool hasStrictlyGreatestCount(const GameState& state, int podium) {
    for (int other = 1; other <= podiumCount; ++other) {
        if (other != podium && !(state.beatenCount[podium] > state.beatenCount[other])) {
            return false;
        }
    }
    return true;
}

// A difference still negative after the penalty is a guess far above the price.
bool winsRound(const GameState& state, int podium) {
    return hasStrictlyGreatestCount(state, podium) && state.priceDifference[podium] >= 0;
}

void announceWinner(GameState& state, int podium) {
    locate(5, 1);
    printText(winnerLines[static_cast<std::size_t>(podium - 1)], true);
    printText("Endrunde qualifiziert.", true);
    printText(
        "Dr\x81"
        "cken sie [j] um fortzufahren.",
        true);
    waitForKey("j");
    locate(5, 1);
    printText(ByteString(160, ' '), true);
    if (state.podiumHuman[podium] == 1)
        state.contestantName[podium] = state.playerName[podium];
    state.roundWinner = static_cast<Single>(podium);
}

// A computer podium that won changes nothing.
void handOverWinnersPodium(GameState& state) {
    for (int podium = 1; podium <= podiumCount; ++podium) {
        if (state.roundWinner == static_cast<Single>(podium) && state.podiumHuman[podium] == 1) {
            state.podiumHuman[podium] = 0;
            state.podiumQualified[podium] = 1;
        }
    }
}

bool anyPodiumQualified(const GameState& state) {
    for (int podium = 1; podium <= podiumCount; ++podium) {
        if (state.podiumQualified[podium] == 1)
            return true;
    }
    return false;
}

}  // namespace

// Tests every podium; at most one can pass, since a strictly greatest count is unique.
void announceRoundWinner(GameState& state) {
    for (int podium = 1; podium <= podiumCount; ++podium) {
        if (winsRound(state, podium))
            announceWinner(state, podium);
    }
}

// All three rounds are played, also once the computer plays every podium.
bool runPricingRounds(GameState& state) {
    for (state.roundNumber = 1; state.roundNumber <= 3; state.roundNumber += 1) {
        playGuessingRound(state);
        announceRoundWinner(state);
        handOverWinnersPodium(state);
    }
    return anyPodiumQualified(state);
}

}  // namespace ww
