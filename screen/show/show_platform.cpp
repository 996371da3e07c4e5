#include "screen/show/show_platform.h"

#include "screen/cp437.h"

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

std::optional<EditedLine> editedLine(const std::optional<EditedText>& edited) {
    if (!edited)
        return std::nullopt;
    EditedLine line;
    for (const char code : edited->line)
        appendUtf8(line.text, cp437ToUnicode(static_cast<std::uint8_t>(code)));
    // Every character of code page 437 is one UTF-16 unit in the phone's field.
    line.caret = edited->position;
    return line;
}

void ShowPlatform::show(const ScreenView& view, ShowMoment moment) {
    // The shared screen first: the phones never hold the game up.
    inner_.show(view, moment);
    server_.publish(view.picture, inputAt(moment, nextPlayer_), editedLine(view.editedText));
}

void ShowPlatform::nextLineEntry(int player) {
    nextPlayer_ = player;
    inner_.nextLineEntry(player);
}

}  // namespace ww::show
