#pragma once
// Who sits where in a show, and who may type now: the seats 1..4 held by the phones' seat
// tokens for the whole evening, a seat whose phone has long been gone taken by another, and
// the rules that let a phone's keys through. Pure: the caller says what time it is.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace ww::show {

inline constexpr int seatCount = 4;
/// The seat of a phone that watches.
inline constexpr int watching = 0;
/// How long a seat's phone must have been gone before another phone may take the seat.
inline constexpr long long defaultTakeOverMs = 60000;

/// Which phone holds which player's seat, by the seat token each phone keeps.
class Seats {
  public:
    /// Seats whose phone has been gone this long may be taken by another.
    explicit Seats(long long takeOverAfterMs = defaultTakeOverMs)
        : takeOverAfterMs_(takeOverAfterMs) {}
    /// The seat of a phone that says hello: the one its token holds, or for a token not known
    /// here the first free seat (else watching), kept under freshToken, which token is set to.
    /// Each join is one connection of the token, until its leave.
    int join(std::string& token, const std::string& freshToken);
    /// One connection of the token has gone at this time.
    void leave(const std::string& token, long long nowMs);
    /// Moves the token's phone to this seat (or to watching); false when another token holds it.
    bool move(const std::string& token, int seat);
    /// Gives the token's phone a seat whose phone has been gone long enough (its old phone, back,
    /// watches); false when the seat is not one to take.
    bool takeOver(const std::string& token, int seat, long long nowMs);
    /// The seat the token holds, watching when it holds none.
    int seatOf(const std::string& token) const;
    /// The seats no token holds, in order.
    std::vector<int> freeSeats() const;
    /// The seats whose phone has been gone long enough for another to take them, in order.
    std::vector<int> seatsToTake(long long nowMs) const;
    /// Whether a connected phone holds the seat.
    bool atPhone(int seat) const;
    /// How long from now until the next seat may be taken; nothing when no phone is gone.
    std::optional<long long> untilNextToTake(long long nowMs) const;

    /// At most this many tokens are remembered; the oldest watchers' are forgotten first.
    static constexpr std::size_t tokenLimit = 64;

  private:
    struct Holder {
        std::string token;
        int seat;
        int connections = 0;
        long long goneSinceMs = 0;  // when the last connection went
    };
    Holder* holderOf(const std::string& token);
    Holder* holderOf(int seat);
    const Holder* holderOf(int seat) const;

    long long takeOverAfterMs_;
    std::vector<Holder> holders_;
};

/// The players of the game being played, as the phones call them.
struct Players {
    int count = 0;                   // 0 until the game has the number
    std::vector<std::string> names;  // UTF-8, of the players named so far ("" for no name)
    friend bool operator==(const Players&, const Players&) = default;
};

/// The line the shared screen shows once another phone has taken this seat, in code page 437:
/// the seat's player by name where the game has it, else by number.
std::string takeOverNotice(const Players& players, int seat);

/// What the game waits for now, as far as the phones are concerned.
enum class InputKind {
    none,       // nothing: the game draws, spins or has ended
    lineEntry,  // a line entry of player (0: any player's phone)
    keyWait,    // a wait for a key of player (0: any player's phone)
};
/// What the game waits for, and for whom.
struct InputState {
    InputKind kind = InputKind::none;
    int player = 0;
    friend bool operator==(const InputState&, const InputState&) = default;
};

/// What decides whose phone may type now.
struct Turn {
    InputState input;
    int players = 0;             // the game's number of players; 0 until the game has it
    bool playerAtPhone = false;  // a connected phone holds the seat of the input's player
};

/// What the phones are told they may answer: a key wait for a player whom no connected phone
/// seats, or for a podium beyond the game's players, is anyone's.
InputState answerable(const Turn& turn);

/// Whether a phone in this seat may type now. A seat beyond the game's players watches it.
bool mayType(int seat, const Turn& turn);

/// The keys of a phone in this seat that go to the game: none when it may not type; else up to
/// and including the key that ends the input (Enter in a line entry, "j" at a key wait), after
/// which the input is none until the game asks again. A phone never stops the show: Ctrl+C and
/// Ctrl+Break are left to the shared screen's keyboard.
std::vector<Key> keysLetThrough(std::span<const Key> keys, int seat, Turn& turn);

}  // namespace ww::show
