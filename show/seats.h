#pragma once
// Who sits where in a show, and who may type now: the seats 1..4 held by the phones' seat
// tokens for the whole game, and the rules that let a phone's keys through. Pure.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace ww::show {

inline constexpr int seatCount = 4;
/// The seat of a phone that watches.
inline constexpr int watching = 0;

/// Which phone holds which player's seat, by the seat token each phone keeps.
class Seats {
  public:
    /// The seat of a phone that says hello: the one its token holds, or for a token not known
    /// here the first free seat (else watching), kept under freshToken, which token is set to.
    int join(std::string& token, const std::string& freshToken);
    /// Moves the token's phone to this seat (or to watching); false when another token holds it.
    bool move(const std::string& token, int seat);
    /// The seat the token holds, watching when it holds none.
    int seatOf(const std::string& token) const;
    /// The seats no token holds, in order.
    std::vector<int> freeSeats() const;

    /// At most this many tokens are remembered; the oldest watchers' are forgotten first.
    static constexpr std::size_t tokenLimit = 64;

  private:
    struct Holder {
        std::string token;
        int seat;
    };
    bool held(int seat) const;

    std::vector<Holder> holders_;
};

/// What the game waits for now, as far as the phones are concerned.
enum class InputKind {
    none,       // nothing: the game draws, spins or has ended
    lineEntry,  // a line entry of player (0: any seated phone)
    keyWait,    // a wait for a key, which any seated phone may answer
};
/// What the game waits for, and for whose line entry.
struct InputState {
    InputKind kind = InputKind::none;
    int player = 0;
    friend bool operator==(const InputState&, const InputState&) = default;
};

/// Whether a phone in this seat may type now.
bool mayType(int seat, InputState input);

/// The keys of a phone in this seat that go to the game: none when it may not type; else up to
/// and including the key that ends the input (Enter in a line entry, "j" at a key wait), after
/// which the input is none until the game asks again. A phone never stops the show: Ctrl+C and
/// Ctrl+Break are left to the shared screen's keyboard.
std::vector<Key> keysLetThrough(std::span<const Key> keys, int seat, InputState& input);

}  // namespace ww::show
