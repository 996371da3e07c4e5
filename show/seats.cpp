/*
 * Keeps which token holds which seat, and decides which of a seat's keys reach the game.
 * Connections come and go through join and leave, which count them per token in holders_; once the
 * last has gone for long enough, seatsToTake offers the seat to takeOver. A seat has at most one
 * holder, while watching is shared. The functions after the class keep no state: keysLetThrough
 * asks mayType, which asks answerable whom the input is for.
 */
#include "show/seats.h"

#include <algorithm>

#include "platform/cp437.h"

namespace ww::show {

// An empty or unknown token is overwritten with freshToken, so the caller must go on with the
// changed string. A known one keeps its seat and counts one more connection.
int Seats::join(std::string& token, const std::string& freshToken) {
    if (Holder* known = token.empty() ? nullptr : holderOf(token)) {
        ++known->connections;
        return known->seat;
    }
    token = freshToken;
    const std::vector<int> free = freeSeats();
    const int seat = free.empty() ? watching : free.front();
    // At the limit the watcher entered earliest gives way, as new holders go to the end. seatOf
    // answers watching for a forgotten token too.
    if (holders_.size() >= tokenLimit) {
        const auto watcher = std::find_if(holders_.begin(), holders_.end(),
                                          [](const Holder& h) { return h.seat == watching; });
        if (watcher != holders_.end())
            holders_.erase(watcher);
    }
    // With every remembered token seated (four at most), there is always room.
    if (holders_.size() < tokenLimit || seat != watching)
        holders_.push_back({token, seat, 1, 0});
    return seat;
}

void Seats::leave(const std::string& token, long long nowMs) {
    Holder* holder = holderOf(token);
    if (holder == nullptr || holder->connections == 0)
        return;
    // With two tabs open, the first to close takes the count from 2 to 1 and the seat stays
    // attended; only 1 to 0 starts the wait.
    if (--holder->connections == 0)
        holder->goneSinceMs = nowMs;
}

bool Seats::move(const std::string& token, int seat) {
    if (seat < watching || seat > seatCount)
        return false;
    Holder* holder = holderOf(token);
    if (holder == nullptr)
        return false;
    if (seat != watching && seat != holder->seat && holderOf(seat) != nullptr)
        return false;
    holder->seat = seat;
    return true;
}

bool Seats::takeOver(const std::string& token, int seat, long long nowMs) {
    const std::vector<int> gone = seatsToTake(nowMs);
    Holder* taker = holderOf(token);
    if (taker == nullptr || std::find(gone.begin(), gone.end(), seat) == gone.end())
        return false;
    // seatsToTake lists only held seats, so holderOf finds someone here. The old holder steps down
    // first, so that the seat never has two; its token stays known, as a watcher's.
    holderOf(seat)->seat = watching;
    taker->seat = seat;
    return true;
}

int Seats::seatOf(const std::string& token) const {
    const auto found = std::find_if(holders_.begin(), holders_.end(),
                                    [&](const Holder& holder) { return holder.token == token; });
    return found != holders_.end() ? found->seat : watching;
}

std::vector<int> Seats::freeSeats() const {
    std::vector<int> free;
    for (int seat = 1; seat <= seatCount; ++seat) {
        if (holderOf(seat) == nullptr)
            free.push_back(seat);
    }
    return free;
}

std::vector<int> Seats::seatsToTake(long long nowMs) const {
    std::vector<int> gone;
    for (int seat = 1; seat <= seatCount; ++seat) {
        const Holder* holder = holderOf(seat);
        if (holder != nullptr && holder->connections == 0 &&
            nowMs - holder->goneSinceMs >= takeOverAfterMs_)
            gone.push_back(seat);
    }
    return gone;
}

bool Seats::atPhone(int seat) const {
    // Many may be watching, so holderOf would find just the first of them.
    const Holder* holder = seat == watching ? nullptr : holderOf(seat);
    return holder != nullptr && holder->connections > 0;
}

std::optional<long long> Seats::untilNextToTake(long long nowMs) const {
    std::optional<long long> soonest;
    for (const Holder& holder : holders_) {
        // Gone at 1000 with a wait of 5000, asked at 4000: 2000 left. At 0 or less the seat is
        // already among seatsToTake and no longer counts.
        const long long left = holder.goneSinceMs + takeOverAfterMs_ - nowMs;
        if (holder.seat != watching && holder.connections == 0 && left > 0)
            soonest = std::min(soonest.value_or(left), left);
    }
    return soonest;
}

Seats::Holder* Seats::holderOf(const std::string& token) {
    const auto found = std::find_if(holders_.begin(), holders_.end(),
                                    [&](const Holder& holder) { return holder.token == token; });
    return found != holders_.end() ? &*found : nullptr;
}

Seats::Holder* Seats::holderOf(int seat) {
    const auto found = std::find_if(holders_.begin(), holders_.end(),
                                    [seat](const Holder& holder) { return holder.seat == seat; });
    return found != holders_.end() ? &*found : nullptr;
}

const Seats::Holder* Seats::holderOf(int seat) const {
    return const_cast<Seats*>(this)->holderOf(seat);
}

namespace {

std::string cp437Of(std::string_view utf8) {
    std::string text;
    Utf8Decoder decoder;
    for (const char byte : utf8) {
        const Utf8Decoder::Status status = decoder.feed(static_cast<std::uint8_t>(byte));
        if (status == Utf8Decoder::Status::incomplete)
            continue;
        const auto code = status == Utf8Decoder::Status::complete
                              ? unicodeToCp437(decoder.character())
                              : std::nullopt;
        // A malformed sequence and a character CP437 lacks both become a question mark.
        text += static_cast<char>(code.value_or('?'));
    }
    return text;
}

}  // namespace

std::string takeOverNotice(const Players& players, int seat) {
    const auto index = static_cast<std::size_t>(seat - 1);
    std::string name =
        seat >= 1 && index < players.names.size() ? cp437Of(players.names[index]) : std::string();
    const std::size_t first = name.find_first_not_of(' ');
    // A name of blanks alone counts as none. From "  Eva " the 3 characters from position 2
    // remain.
    name = first == std::string::npos ? "Spieler " + std::to_string(seat)
                                      : name.substr(first, name.find_last_not_of(' ') + 1 - first);
    return name + " spielt jetzt an einem anderen Handy.";
}

InputState answerable(const Turn& turn) {
    InputState input = turn.input;
    // A podium beyond the players is the computer's: a phone at its seat watches and spins for
    // nobody, so its spin is anyone's.
    const bool computers = turn.players > 0 && input.player > turn.players;
    // Player 0 means anyone. With 2 players, a key wait for player 3 is open to both seats; a line
    // entry keeps its player.
    if (input.kind == InputKind::keyWait && (!turn.playerAtPhone || computers))
        input.player = 0;
    return input;
}

bool mayType(int seat, const Turn& turn) {
    if (seat == watching || (turn.players > 0 && seat > turn.players))
        return false;
    const InputState input = answerable(turn);
    if (input.kind == InputKind::none)
        return false;
    return input.player == 0 || input.player == seat;
}

std::vector<Key> keysLetThrough(std::span<const Key> keys, int seat, Turn& turn) {
    std::vector<Key> through;
    for (const Key key : keys) {
        if (!mayType(seat, turn))
            break;
        // These are dropped without ending the batch; the shorter result tells the caller that
        // something was refused.
        if (key == ctrlBreakKey || key == ctrlKey('C'))
            continue;
        through.push_back(key);
        const bool ends = turn.input.kind == InputKind::lineEntry
                              ? key == characterKey(keyCode::enter)
                              : key == characterKey('j');
        // The rest of the batch is judged against the reset input, so one answer cannot spill into
        // the next question. The caller reads the change back from turn.
        if (ends)
            turn.input = InputState{};
    }
    return through;
}

}  // namespace ww::show
