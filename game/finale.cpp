// The finale decision: the top scorer and the runner-up are announced, then the game ends.

#include "game/game_state.h"

namespace ww {

namespace {

// Written at the cursor: only a top scorer in slot 1 is placed first, by the caller.
void announceFinalist(GameState& state, int slot) {
    printText(state.contestantName[slot], true);
    printText("sie haben sich f\x81r das Finale", true);
    printText("qualifiziert!", true);
    printText(
        "Dr\x81"
        "cken sie [j] um fortzusetzen",
        true);
    waitForKey("j");
}

void markAndAnnounce(GameState& state, int slot) {
    state.finalistFlag[slot] = 1;
    announceFinalist(state, slot);
}

// Nobody when two or three share the highest score.
void announceTopScorer(GameState& state) {
    const OneBasedArray<Integer16, wheelSlotCount>& score = state.wheelScore;
    if (score[2] < score[1] && score[3] < score[1]) {
        state.finalistFlag[1] = 1;
        locate(21, 1);
        announceFinalist(state, 1);
    }
    if (score[3] < score[2] && score[1] < score[2])
        markAndAnnounce(state, 2);
    if (score[2] < score[3] && score[1] < score[3])
        markAndAnnounce(state, 3);
}

// The higher of the two others, unless they are equal; 0 for none.
int runnerUp(const GameState& state) {
    const OneBasedArray<Integer16, wheelSlotCount>& score = state.wheelScore;
    if (state.finalistFlag[1] == 1) {
        if (score[3] < score[2])
            return 2;
        if (score[2] < score[3])
            return 3;
    } else if (state.finalistFlag[2] == 1) {
        if (score[3] < score[1])
            return 1;
        if (score[1] < score[3])
            return 3;
    } else if (state.finalistFlag[3] == 1) {
        if (score[2] < score[1])
            return 1;
        if (score[1] < score[2])
            return 2;
    }
    return 0;
}

}  // namespace

void runFinale(GameState& state) {
    announceTopScorer(state);
    const int second = runnerUp(state);
    if (second != 0)
        markAndAnnounce(state, second);
    clearScreen();
    endOfProgram();
}

}  // namespace ww
