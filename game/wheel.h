#pragma once
// The steps of the wheel phase, for the tests that look at them one by one.

#include <array>

#include "game/game_state.h"

namespace ww {

/// Where each sector is filled from, numbered in the order they are filled (not round the wheel).
inline constexpr std::array<Point, sectorCount> sectorFillPoints{{
    {169, 130},
    {180, 115},
    {185, 130},
    {150, 130},
    {130, 130},
    {130, 110},
    {145, 90},
    {165, 90},
}};

/// Clears the screen and draws the wheel with its rim, spokes and title.
void drawWheel(GameState& state);
/// The human player (podium) who spins for each wheel slot 1..3, anyPlayer for the computer, as
/// seatWheelContestants will seat them.
std::array<int, wheelSlotCount> wheelSlotPlayers(const GameState& state);
/// Fills wheel slots 1..3: podium 4's qualified human takes every free slot, default names the
/// rest.
void seatWheelContestants(GameState& state);
/// One spin for the slot that loopCounter holds: name, wait for "j", twenty flashes, the score.
void spinWheel(GameState& state);

}  // namespace ww
