// "DAS RAD": the wheel picture, its three contestants and their spins.

#include "game/wheel.h"

#include <array>

namespace ww {

namespace {

// The rim and spokes are drawn in this colour and fillSectors hands it to floodFill as the border,
// so both uses must agree.
constexpr int rimColour = 0;
constexpr int flashesPerSpin = 20;
constexpr int pauseSteps = 2000;
constexpr double sectorColourRange = 16.0;
constexpr double scoreRange = 100.0;

constexpr std::array<const char*, wheelSlotCount> defaultNames{{
    "Player 1",
    "Player 2",
    "Player 3",
}};

// Colour 0 would merge a sector into the rim and spokes, so it is drawn again.
void drawSectorColours(GameState& state) {
    for (int sector = 1; sector <= sectorCount; ++sector) {
        do {
            state.sectorColour[sector] = roundToInt(floorToInt(nextRandom() * sectorColourRange));
        } while (state.sectorColour[sector] == 0);
    }
}

// Each flash fills over the colours of the one before; neighbouring sectors may get the same
// colour, since the rim and spokes bound each fill.
void fillSectors(const GameState& state) {
    for (int sector = 1; sector <= sectorCount; ++sector) {
        const Point& point = sectorFillPoints[static_cast<std::size_t>(sector - 1)];
        floodFill(point.x, point.y, state.sectorColour[sector], rimColour);
    }
}

// The busy count is kept for the count it leaves in the game's state: it pauses nothing on a
// machine of today. The pause the player sees is presentFlash's hold.
void pauseAfterFlash(GameState& state) {
    for (state.pauseCount = 1; state.pauseCount <= pauseSteps; state.pauseCount += 1) {
    }
    presentFlash();
}

// Slot 1 prints on row 5 and slot 3 on row 7, so earlier scores stay visible. The number is the
// wheel slot, not the podium: a slot that podium 4 took over still reads "Player 2".
void printResultLine(const GameState& state, int slot) {
    locate(4 + slot, 1);
    printText("Player ", false);
    printNumber(state.loopCounter, false);
    printText(": ", false);
    printNumber(state.wheelScore[slot], true);
}

}  // namespace

void drawWheel(GameState&) {
    clearScreen();
    floodFill(1, 1, 1, -1);
    drawCircle(160, 120, 50, rimColour);
    // Four lines crossing near the centre cut the circle into eight sectors; each entry of
    // sectorFillPoints must stay inside its own.
    drawLine(110, 120, 210, 120, rimColour);
    drawLine(160, 78, 160, 162, rimColour);
    drawLine(124, 91, 195, 148, rimColour);
    drawLine(124, 148, 195, 91, rimColour);
    locate(3, 18);
    printText("DAS RAD", true);
}

void seatWheelContestants(GameState& state) {
    // With flags 1, 0, 0, 1 for podiums 1..4, slots 2 and 3 both get podium 4's name and the flag
    // 1, which keeps the default names below from replacing it.
    if (state.podiumQualified[4] == 1) {
        for (int slot = 1; slot <= wheelSlotCount; ++slot) {
            if (state.podiumQualified[slot] == 0) {
                state.podiumQualified[slot] = 1;
                state.contestantName[slot] = state.contestantName[4];
            }
        }
    }
    for (int slot = 1; slot <= wheelSlotCount; ++slot) {
        if (state.podiumQualified[slot] == 0) {
            state.contestantName[slot] = defaultNames[static_cast<std::size_t>(slot - 1)];
        }
    }
}

void spinWheel(GameState& state) {
    const int slot = roundToInt(state.loopCounter);
    locate(22, 1);
    printText(state.contestantName[slot], true);
    locate(23, 1);
    // The literal is split because a hex escape takes every hex digit that follows: the "c" would
    // become part of it.
    printText(
        "dr\x81"
        "cken sie [j] um das Rad zu drehen.",
        true);
    waitForKey("j");
    locate(22, 1);
    // Eighty blanks from row 22 cover two rows of 40 columns, wiping both the name and the prompt.
    printText(ByteString(80, ' '), true);
    for (state.flashCount = 1; state.flashCount <= flashesPerSpin; state.flashCount += 1) {
        drawSectorColours(state);
        fillSectors(state);
        pauseAfterFlash(state);
    }
    // The score is a draw of its own, not read from the sectors: 0.5 gives 50.
    state.wheelScore[slot] = roundToInt(floorToInt(nextRandom() * scoreRange));
    printResultLine(state, slot);
}

std::array<int, wheelSlotCount> wheelSlotPlayers(const GameState& state) {
    std::array<int, wheelSlotCount> players{};
    for (int slot = 1; slot <= wheelSlotCount; ++slot) {
        if (state.podiumQualified[slot] == 1)
            players[static_cast<std::size_t>(slot - 1)] = slot;
        else if (state.podiumQualified[4] == 1)
            players[static_cast<std::size_t>(slot - 1)] = 4;
    }
    return players;
}

void runWheel(GameState& state) {
    drawWheel(state);
    // Must come before seatWheelContestants, which sets the flags of the slots podium 4 takes;
    // read afterwards, slot 2 would yield player 2 instead of 4.
    const std::array<int, wheelSlotCount> players = wheelSlotPlayers(state);
    seatWheelContestants(state);
    for (state.loopCounter = 1; state.loopCounter <= 3; state.loopCounter += 1) {
        announceKeyWait(players[static_cast<std::size_t>(roundToInt(state.loopCounter) - 1)]);
        spinWheel(state);
    }
}

}  // namespace ww
