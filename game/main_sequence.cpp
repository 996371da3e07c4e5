// The main sequence of a game and both ends of the program.

#include <utility>

#include "game/game_state.h"
#include "platform/platform.h"

namespace ww {

// Runs a game from registration to the finale. The wheel and the finale follow only when a podium
// qualified in the pricing rounds. Otherwise endOfProgram closes the screen and throws ProgramEnd,
// which playOneGame catches and turns into a GameEnd.
void runGame(GameState& state) {
    runRegistration(state);
    drawStage(state);
    fillPrizeCatalogue(state);
    if (!runPricingRounds(state))
        endOfProgram();
    runWheel(state);
    runFinale(state);
}

void endOfProgram() {
    closeScreen();
    throw ProgramEnd(0, "the game ended", EndCause::gameOver);
}

GameEnd playOneGame(Platform& platform, std::vector<Prize> prizes) {
    attachPlatform(platform);
    GameState state;
    state.prizeList = std::move(prizes);
    try {
        runGame(state);
    } catch (const ProgramEnd& end) {
        closeScreen();
        return {end.exitStatus, end.cause == EndCause::gameOver};
    } catch (...) {
        // Other failures also close the screen first, then travel on unchanged to the caller.
        closeScreen();
        throw;
    }
}

int runProgram(Platform& platform, std::vector<Prize> prizes) {
    return playOneGame(platform, std::move(prizes)).exitStatus;
}

}  // namespace ww
