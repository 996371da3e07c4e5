#include "show/seats.h"

#include <algorithm>

namespace ww::show {

int Seats::join(std::string& token, const std::string& freshToken) {
    const auto known = std::find_if(holders_.begin(), holders_.end(),
                                    [&](const Holder& holder) { return holder.token == token; });
    if (!token.empty() && known != holders_.end())
        return known->seat;
    token = freshToken;
    const std::vector<int> free = freeSeats();
    const int seat = free.empty() ? watching : free.front();
    if (holders_.size() >= tokenLimit) {
        const auto watcher = std::find_if(holders_.begin(), holders_.end(),
                                          [](const Holder& h) { return h.seat == watching; });
        if (watcher != holders_.end())
            holders_.erase(watcher);
    }
    // With every remembered token seated (four at most), there is always room.
    if (holders_.size() < tokenLimit || seat != watching)
        holders_.push_back({token, seat});
    return seat;
}

bool Seats::move(const std::string& token, int seat) {
    if (seat < watching || seat > seatCount)
        return false;
    const auto holder = std::find_if(holders_.begin(), holders_.end(),
                                     [&](const Holder& h) { return h.token == token; });
    if (holder == holders_.end())
        return false;
    if (seat != watching && seat != holder->seat && held(seat))
        return false;
    holder->seat = seat;
    return true;
}

int Seats::seatOf(const std::string& token) const {
    for (const Holder& holder : holders_) {
        if (holder.token == token)
            return holder.seat;
    }
    return watching;
}

std::vector<int> Seats::freeSeats() const {
    std::vector<int> free;
    for (int seat = 1; seat <= seatCount; ++seat) {
        if (!held(seat))
            free.push_back(seat);
    }
    return free;
}

bool Seats::held(int seat) const {
    return std::any_of(holders_.begin(), holders_.end(),
                       [seat](const Holder& holder) { return holder.seat == seat; });
}

bool mayType(int seat, InputState input) {
    if (seat == watching)
        return false;
    switch (input.kind) {
        case InputKind::lineEntry:
            return input.player == 0 || input.player == seat;
        case InputKind::keyWait:
            return true;
        case InputKind::none:
            return false;
    }
    return false;
}

std::vector<Key> keysLetThrough(std::span<const Key> keys, int seat, InputState& input) {
    std::vector<Key> through;
    for (const Key key : keys) {
        if (!mayType(seat, input))
            break;
        if (key == ctrlBreakKey || key == ctrlKey('C'))
            continue;
        through.push_back(key);
        const bool ends = input.kind == InputKind::lineEntry ? key == characterKey(keyCode::enter)
                                                             : key == characterKey('j');
        if (ends)
            input = InputState{};
    }
    return through;
}

}  // namespace ww::show
