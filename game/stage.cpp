// The stage of the pricing rounds: blue background, four green podiums with their labels.

#include <array>

#include "game/game_state.h"

namespace ww {

namespace {

struct Podium {
    int cornerX, cornerY, oppositeX, oppositeY;
    int fillX, fillY;
    const char* label;
    int labelColumn;
};

// Each fill point lies inside its box, clear of the outline.
constexpr std::array<Podium, podiumCount> podiums{{
    {13, 170, 73, 90, 18, 160, "PLAYER1", 3},
    {93, 170, 153, 90, 100, 165, "PLAYER2", 13},
    {173, 170, 233, 90, 200, 95, "PLAYER3", 23},
    {253, 170, 313, 90, 280, 100, "PLAYER4", 33},
}};

constexpr int backgroundColourOfStage = 1;
constexpr int podiumColour = 2;
constexpr int labelRow = 14;

}  // namespace

void drawStage(GameState&) {
    clearScreen();
    floodFill(1, 1, backgroundColourOfStage, -1);
    for (const Podium& podium : podiums) {
        drawBox(podium.cornerX, podium.cornerY, podium.oppositeX, podium.oppositeY, podiumColour);
        floodFill(podium.fillX, podium.fillY, podiumColour, podiumColour);
        locate(labelRow, podium.labelColumn);
        printText(podium.label, true);
    }
}

}  // namespace ww
