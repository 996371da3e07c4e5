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

std::optional<EditedLine> editedLine(const ScreenView& view) {
    if (!view.editedText)
        return std::nullopt;
    EditedLine line;
    for (const char code : view.editedText->line)
        appendUtf8(line.text, cp437ToUnicode(static_cast<std::uint8_t>(code)));
    // Every character of code page 437 is one UTF-16 unit in the phone's field.
    line.caret = view.editedText->position;
    line.insert = view.editCursor && view.editCursor->insert;
    return line;
}

GameWords wordsAtWait(const SpokenText& spoken, PresentMoment moment, std::string& lastResult) {
    GameWords words{spoken.news, spoken.question, ""};
    switch (moment) {
        case PresentMoment::lineEntry:
            words.result = lastResult;
            break;
        case PresentMoment::keyWait:
            // An announcement asks for its key with the result itself, row by row.
            words.asked = spoken.news;
            lastResult = spoken.news;
            break;
        default:
            // The end asks nothing; it shows the last result, or what it wrote after it.
            words.asked.clear();
            if (!spoken.news.empty())
                lastResult = spoken.news;
            words.result = lastResult;
            break;
    }
    return words;
}

void ShowPlatform::present(const ScreenView& view, PresentMoment moment) {
    // The shared screen first: the phones never hold the game up.
    inner_.present(view, moment);
    std::optional<GameWords> words;
    if (moment == PresentMoment::lineEntry || moment == PresentMoment::keyWait ||
        moment == PresentMoment::end)
        words = wordsAtWait(spoken_.atWait(view), moment, lastResult_);
    server_.publish(view.picture, inputAt(moment, nextPlayer_), editedLine(view), std::move(words));
}

void ShowPlatform::nextLineEntry(int player) {
    nextPlayer_ = player;
    spoken_.entryAnnounced(player);
    inner_.nextLineEntry(player);
}

void ShowPlatform::lineEntered(std::string_view line) {
    spoken_.lineEntered(line);
    inner_.lineEntered(line);
}

}  // namespace ww::show
