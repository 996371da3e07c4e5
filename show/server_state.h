#pragma once
// What the show server's thread knows, shared by its page requests and phone sessions: the
// secret, the limits, the seats, the game's newest picture and input, and the phones. Only that
// thread touches it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_inbox.h"
#include "platform/picture.h"
#include "show/phone_message.h"
#include "show/rate.h"
#include "show/seats.h"
#include "show/show_server.h"
#include "show/strangers.h"

namespace ww::show {

class PhoneSession;

/// The server thread's own state; it outlives every connection.
struct ServerState {
    /// The state of a server with these limits.
    explicit ServerState(const Limits& limits);

    std::string secret;
    int port = 0;
    Limits limits;
    KeyInbox* inbox = nullptr;

    Seats seats;
    InputState input;
    Players players;
    std::shared_ptr<const Picture> picture;
    std::optional<EditedLine> line;
    GameWords words;
    long long entry = 0;          // the game's requests for a line or a key so far
    std::vector<Rate> seatRates;  // keys, one for each seat's phone
    std::vector<std::weak_ptr<PhoneSession>> phones;
    int connections = 0;  // that have shown the secret
    Strangers strangers;
    bool ending = false;

    /// Calls action on every phone still connected.
    void everyPhone(void (PhoneSession::*action)());
    /// What decides whose phone may type now.
    Turn turn() const { return Turn{input, players.count, seats.atPhone(input.player)}; }
};

}  // namespace ww::show
