#pragma once
// The text messages between a phone and the show, both ways: what a phone may say, read from
// one WebSocket text message, and what the show tells it (JSON). Pure: no state, no allocation
// beyond the result, so that any bytes at all can be thrown at the reader.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/platform.h"
#include "show/seats.h"

namespace ww::show {

/// The longest message a phone may send, in bytes.
inline constexpr std::size_t messageLimit = 4096;
/// Seat tokens are this many lower-case hexadecimal digits.
inline constexpr std::size_t tokenLength = 32;

/// "hello" or "hello TOKEN": the first message of a connection, with the seat token the phone
/// kept from an earlier connection.
struct Hello {
    std::optional<std::string> token;
};
/// "keys N N ...": keys typed on the phone, each a page key number (see pageKey).
struct TypedKeys {
    std::vector<Key> keys;
    int refused = 0;  // numbers that are well formed but no key of code page 437
};
/// "seat N" (1..4) or "seat 0" (watch): the phone asks to move.
struct SeatRequest {
    int seat = 0;
};
/// "take N" (1..4): the phone, its player having confirmed it, takes over a seat whose phone has
/// long been gone.
struct SeatTakeOver {
    int seat = 0;
};
/// "ping": nothing but a sign of life.
struct Ping {};

using PhoneMessage = std::variant<Hello, TypedKeys, SeatRequest, SeatTakeOver, Ping>;

/// The message, or nothing when it is not one a phone may send (too long, unknown, malformed:
/// the connection that sent it is closed).
std::optional<PhoneMessage> parsePhoneMessage(std::string_view text);

/// True for a well-formed seat token.
bool isToken(std::string_view text);

/// The line a line entry edits, for the phones' text field: UTF-8, the caret in characters, and
/// whether the editor inserts (else it overwrites).
struct EditedLine {
    std::string text;
    std::size_t caret = 0;
    bool insert = false;
    friend bool operator==(const EditedLine&, const EditedLine&) = default;
};

/// What a phone hears of the game at a wait, in UTF-8: the rows the wait added, for its screen
/// reader, what the wait asks, and the last result (the price, who won) where the wait does not
/// show it itself.
struct GameWords {
    std::string said;
    std::string asked;
    std::string result;
    friend bool operator==(const GameWords&, const GameWords&) = default;
};

/// What a phone is told of its seat and of the game's turn.
struct PhoneStatus {
    int seat = watching;
    std::string token;
    std::vector<int> freeSeats;
    InputState input;
    bool refused = false;          // keys of this phone were dropped since the last status
    long long entry = 0;           // counts the game's requests for a line or a key: each is a turn
    bool typing = false;           // this phone may type now
    std::vector<int> seatsToTake;  // seats whose phone has been gone long enough
    Players players;
};

/// The status message: {"seat":..,"token":..,"free":[..],"take":[..],"input":..,"player":..,
/// "players":..,"names":[..],"refused":..,"entry":..,"typing":..}.
std::string statusMessage(const PhoneStatus& status);

/// The message that turns the line a phone's field holds into the next one: the number of
/// characters kept from its start, the text that follows them, and the caret.
std::string lineChange(const EditedLine& before, const EditedLine& after);

/// The message of the game's words at a wait: {"said":..,"asked":..,"result":..}.
std::string wordsMessage(const GameWords& words);

/// The answer to a ping: {"pong":true}.
std::string pongMessage();

/// A JSON string of UTF-8 text.
std::string jsonString(std::string_view text);

}  // namespace ww::show
