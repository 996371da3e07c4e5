#pragma once
// A model of the game's chance events, run on the game's own generator, so that a test can pick
// the clock readings that give the draws it wants.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "screen/screen_internal.h"

namespace ww::testing {

/// The generator's state when a run starts.
inline constexpr std::uint32_t startSeed = 0x050000;

/// The clock reading the game takes at this many centiseconds since midnight. Attaches a platform
/// of its own, so plan a test's draws before its run is set up.
Single clockReading(int centiseconds);

/// A state holding only the filled catalogue.
const GameState& catalogue();

/// Who plays a podium in a round: the computer, or a human typing these guesses, one for each
/// attempt (the last one repeats).
struct Seat {
    bool human = false;
    std::vector<std::string> typed;
    static Seat computer() { return Seat{}; }
    static Seat person(std::vector<std::string> guesses) { return Seat{true, std::move(guesses)}; }
};
using Seats = std::array<Seat, podiumCount>;

/// The guesses of one attempt, podium 1..4 at 0..3.
using Guesses = std::array<Single, podiumCount>;

struct RoundPlay {
    int clock = 0;
    int prize = 0;
    int price = 0;
    std::vector<Guesses> attempts;
    /// The podium at or below the price and closer to it than all others; 0 for none.
    int winner = 0;
    const Guesses& last() const { return attempts.back(); }
};

/// Seeds as a round starts and plays the round's draws from the running generator.
RoundPlay modelRound(int centiseconds, const Seats& seats);

/// The three wheel scores that the running generator gives, slot 1..3 at 0..2.
std::array<int, wheelSlotCount> modelWheel();

/// The first clock reading from `from` on whose round, played from the generator's state at the
/// call, satisfies wanted (which may draw on); leaves the generator as wanted left it.
template <typename Wanted>
RoundPlay findRound(const Seats& seats, Wanted wanted, int from = 4320000) {
    const std::uint32_t before = randomSeed();
    for (int centiseconds = from; centiseconds < 8640000; ++centiseconds) {
        setRandomSeed(before);
        RoundPlay round = modelRound(centiseconds, seats);
        if (wanted(round))
            return round;
    }
    throw std::runtime_error("no clock reading gives the wanted round");
}

/// The unique podium with the smallest guess at or below the price, 0 when none.
int closestWithoutOverbid(const Guesses& guesses, int price);

}  // namespace ww::testing
