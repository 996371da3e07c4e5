#include "show/strangers.h"

#include <algorithm>

namespace ww::show {

std::uint64_t Strangers::admit(const std::string& address, std::function<void()> drop) {
    const auto fromThere = [&](const Stranger& stranger) { return stranger.address == address; };
    if (static_cast<std::size_t>(std::count_if(strangers_.begin(), strangers_.end(), fromThere)) >=
        perAddress_)
        dropAt(std::find_if(strangers_.begin(), strangers_.end(), fromThere));
    else if (strangers_.size() >= total_)
        dropAt(strangers_.begin());
    strangers_.push_back({++last_, address, std::move(drop)});
    return last_;
}

void Strangers::leave(std::uint64_t number) {
    std::erase_if(strangers_, [&](const Stranger& stranger) { return stranger.number == number; });
}

// Out of the allowance before it hears of it, so that it may leave again on the way.
void Strangers::dropAt(std::deque<Stranger>::iterator at) {
    if (at == strangers_.end())
        return;
    const std::function<void()> drop = std::move(at->drop);
    strangers_.erase(at);
    if (drop)
        drop();
}

}  // namespace ww::show
