#pragma once
// The one record of a game and the phases that run on it, in the order runGame calls them.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "game/prize_list.h"
#include "runtime/screen.h"

namespace ww {

/// A fixed array whose entries are numbered from 1, as the game counts podiums, slots and prizes.
template <typename T, std::size_t Size>
class OneBasedArray {
  public:
    /// The entry numbered index (1..size); throws outside that.
    T& operator[](int index) { return entries_.at(offset(index)); }
    /// The entry numbered index (1..size); throws outside that.
    const T& operator[](int index) const { return entries_.at(offset(index)); }
    /// How many entries there are.
    static constexpr int size() { return static_cast<int>(Size); }

  private:
    static std::size_t offset(int index) {
        if (index < 1)
            throw std::out_of_range("entries are numbered from 1");
        return static_cast<std::size_t>(index - 1);
    }
    std::array<T, Size> entries_{};
};

/// An array numbered from 1 whose size is set once, during play.
template <typename T>
class OneBasedVector {
  public:
    /// Makes size fresh entries, numbered 1..size.
    void create(int size) { entries_.assign(static_cast<std::size_t>(size), T{}); }
    /// The entry numbered index (1..size); throws outside that.
    T& operator[](int index) { return entries_.at(offset(index)); }
    /// The entry numbered index (1..size); throws outside that.
    const T& operator[](int index) const { return entries_.at(offset(index)); }
    /// How many entries there are.
    int size() const { return static_cast<int>(entries_.size()); }

  private:
    static std::size_t offset(int index) {
        if (index < 1)
            throw std::out_of_range("entries are numbered from 1");
        return static_cast<std::size_t>(index - 1);
    }
    std::vector<T> entries_;
};

inline constexpr int podiumCount = 4;
inline constexpr int wheelSlotCount = 3;
inline constexpr int sectorCount = 8;

struct GameState {
    Integer16 playerCount = 0;
    OneBasedVector<ByteString> playerName;
    OneBasedArray<Single, podiumCount> podiumHuman;
    Single loopCounter = 0;
    std::vector<Prize> prizeList;  // a host's own prizes, chosen before the game; empty: the game's
    OneBasedVector<ByteString> prizeName;
    OneBasedVector<Integer16> prizePrice;
    Integer16 currentPrize = 0;
    OneBasedArray<Single, podiumCount> guess;
    OneBasedArray<Single, podiumCount> priceDifference;
    Single overbidCount = 0;
    OneBasedArray<Single, podiumCount> beatenCount;
    OneBasedArray<ByteString, podiumCount> contestantName;  // later wheel slots 1..3
    Single roundWinner = 0;
    OneBasedArray<Single, podiumCount> podiumQualified;  // later wheel slots 1..3
    Single roundNumber = 0;
    OneBasedArray<Integer16, sectorCount> sectorColour;
    Single pauseCount = 0;
    Single flashCount = 0;
    OneBasedArray<Integer16, wheelSlotCount> wheelScore;
    OneBasedArray<Single, wheelSlotCount> finalistFlag;
};

/// Runs one whole game on this platform, with these prizes (none: the game's own): the entry
/// point of the app and the replay. Gives the display back on every way out and returns the
/// exit status.
int runProgram(Platform& platform, std::vector<Prize> prizes = {});
/// How one game's run ended: its exit status, and whether the game came to its own end.
struct GameEnd {
    int exitStatus = 0;
    bool gameOver = false;
};
/// Runs one whole game as runProgram does, and says how it ended: for a show's evening, which
/// starts the next game after a game that came to its end.
GameEnd playOneGame(Platform& platform, std::vector<Prize> prizes = {});
/// Plays one whole game; ends only by throwing ProgramEnd through endOfProgram.
[[noreturn]] void runGame(GameState& state);
/// Gives the display back and ends the run with exit status 0.
[[noreturn]] void endOfProgram();

/// Title, player count and names.
void runRegistration(GameState& state);
/// The blue stage with its four green podiums.
void drawStage(GameState& state);
/// Loads the prizes: the host's list, else the game's own 45.
void fillPrizeCatalogue(GameState& state);
/// One round from the draw to the reveal of the price.
void playGuessingRound(GameState& state);
/// Announces the round's winner, if any, and records a human winner's name.
void announceRoundWinner(GameState& state);
/// The three pricing rounds; true when a human qualified.
bool runPricingRounds(GameState& state);
/// The wheel: picture, seating and the three spins.
void runWheel(GameState& state);
/// Announces the finalists, clears the screen and ends the run.
[[noreturn]] void runFinale(GameState& state);

}  // namespace ww
