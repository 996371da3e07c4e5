// The first phase: title, the number of players and their names.

#include "game/game_state.h"

namespace ww {

namespace {

void showTitle() {
    setGraphicsMode();
    clearScreen();
    locate(12, 10);
    printText("WARENWETTE", true);
}

// A count outside 1..4 is asked for again, without a message.
void readPlayerCount(GameState& state) {
    do {
        locate(24, 1);
        announceLineEntry(anyPlayer);
        inputLine("ANZAHL DER MITSPIELER (1-4)", state.playerCount);
    } while (state.playerCount < 1 || state.playerCount > 4);
}

// The humans take the podiums from podium 1 upward; the computer plays the rest.
void setPodiumStartValues(GameState& state) {
    state.podiumHuman[1] = 1;
    if (state.playerCount >= 2)
        state.podiumHuman[2] = 1;
    if (state.playerCount >= 3)
        state.podiumHuman[3] = 1;
    if (state.playerCount == 4)
        state.podiumHuman[4] = 1;
}

// No locate here: each prompt starts where the entry before left the cursor.
void readPlayerNames(GameState& state) {
    const Single bound = static_cast<Single>(state.playerCount);
    for (state.loopCounter = 1; state.loopCounter <= bound; state.loopCounter += 1) {
        printText("Spieler ", false);
        printNumber(state.loopCounter, false);
        printText(", wie ist ihr Name", false);
        const int player = roundToInt(state.loopCounter);
        announceLineEntry(player);
        inputLine("", state.playerName[player]);
        announcePlayerName(player, state.playerName[player]);
    }
}

}  // namespace

void runRegistration(GameState& state) {
    showTitle();
    readPlayerCount(state);
    announcePlayerCount(state.playerCount);
    state.playerName.create(state.playerCount);
    setPodiumStartValues(state);
    readPlayerNames(state);
}

}  // namespace ww
