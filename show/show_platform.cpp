#include "show/show_platform.h"

#include "platform/cp437.h"

namespace ww::show {

std::optional<InputState> inputAt(PresentMoment moment, int lineEntryPlayer) {
    switch (moment) {
        case PresentMoment::lineEntry:
            return InputState{InputKind::lineEntry, lineEntryPlayer};
        case PresentMoment::keyWait:
            return InputState{InputKind::keyWait, 0};
        case PresentMoment::keyRead:
            return std::nullopt;
        case PresentMoment::flash:
        case PresentMoment::pause:
        case PresentMoment::end:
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

void ShowPlatform::present(const ScreenView& view, PresentMoment moment) {
    // The shared screen first: the phones never hold the game up.
    inner_.present(view, moment);
    server_.publish(view.picture, inputAt(moment, nextPlayer_), editedLine(view.editedText));
}

void ShowPlatform::nextLineEntry(int player) {
    nextPlayer_ = player;
    inner_.nextLineEntry(player);
}

}  // namespace ww::show
