#include "screen/show/show_platform.h"

namespace ww::show {

std::optional<InputState> inputAt(ShowMoment moment, int lineEntryPlayer) {
    switch (moment) {
        case ShowMoment::lineEntry:
            return InputState{InputKind::lineEntry, lineEntryPlayer};
        case ShowMoment::keyWait:
            return InputState{InputKind::keyWait, 0};
        case ShowMoment::keyRead:
            return std::nullopt;
        case ShowMoment::flash:
        case ShowMoment::pause:
        case ShowMoment::end:
            return InputState{};
    }
    return InputState{};
}

void ShowPlatform::show(const ScreenView& view, ShowMoment moment) {
    // The shared screen first: the phones never hold the game up.
    inner_.show(view, moment);
    if (const std::optional<InputState> input = inputAt(moment, nextPlayer_))
        server_.publish(view.picture, *input);
    else
        server_.publish(view.picture);
}

void ShowPlatform::nextLineEntry(int player) {
    nextPlayer_ = player;
    inner_.nextLineEntry(player);
}

}  // namespace ww::show
