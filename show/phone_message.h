#pragma once
// What a phone may say to the show, read from one WebSocket text message. Pure: no state, no
// allocation beyond the result, so that any bytes at all can be thrown at it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/platform.h"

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
/// "ping": nothing but a sign of life.
struct Ping {};

using PhoneMessage = std::variant<Hello, TypedKeys, SeatRequest, Ping>;

/// The message, or nothing when it is not one a phone may send (too long, unknown, malformed:
/// the connection that sent it is closed).
std::optional<PhoneMessage> parsePhoneMessage(std::string_view text);

/// True for a well-formed seat token.
bool isToken(std::string_view text);

}  // namespace ww::show
