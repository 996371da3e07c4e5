#include "show/show_platform.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/key_inbox.h"

namespace ww::show {
namespace {

std::string utf8Of(std::string_view text) {
    std::string utf8;
    for (const char code : text)
        appendUtf8(utf8, cp437ToUnicode(static_cast<std::uint8_t>(code)));
    return utf8;
}

}  // namespace

std::optional<InputState> inputAt(PresentMoment moment, int lineEntryPlayer, int keyWaitPlayer) {
    switch (moment) {
        case PresentMoment::lineEntry:
            return InputState{InputKind::lineEntry, lineEntryPlayer};
        case PresentMoment::keyWait:
            return InputState{InputKind::keyWait, keyWaitPlayer};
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
    line.text = utf8Of(view.editedText->line);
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

void ShowPlatform::closeDisplay() {
    if (opened_)
        inner_.close();
    opened_ = false;
}

void ShowPlatform::open() {
    // Each game begins without players and with a screen not heard yet; the display and the
    // phones stay, and so does the last game's result until the next game has its players. A
    // seat's take-over is told until the next game's title.
    if (!opened_)
        inner_.open();
    else if (KeyInbox* inbox = inner_.keyInbox())
        inbox->deliverNotice({});
    opened_ = true;
    players_ = Players{};
    spoken_ = SpokenScreen{};
    server_.tellPlayers(players_);
}

void ShowPlatform::present(const ScreenView& view, PresentMoment moment) {
    // The shared screen first: the phones never hold the game up.
    inner_.present(view, moment);
    std::optional<GameWords> words;
    if (moment == PresentMoment::lineEntry || moment == PresentMoment::keyWait ||
        moment == PresentMoment::end)
        words = wordsAtWait(spoken_.atWait(view), moment, lastResult_);
    server_.publish(view.picture, inputAt(moment, lineEntryPlayer_, keyWaitPlayer_),
                    editedLine(view), std::move(words));
    // An announced key wait is that one wait's.
    if (moment == PresentMoment::keyWait)
        keyWaitPlayer_ = 0;
}

void ShowPlatform::nextLineEntry(int player) {
    lineEntryPlayer_ = player;
    spoken_.entryAnnounced(player);
    inner_.nextLineEntry(player);
}

void ShowPlatform::playerCountTaken(int count) {
    players_.count = count;
    lastResult_.clear();
    server_.tellPlayers(players_);
    inner_.playerCountTaken(count);
}

void ShowPlatform::playerNamed(int player, std::string_view name) {
    spoken_.playerNamed(player, name);
    if (player >= 1 && player <= seatCount) {
        players_.names.resize(std::max(players_.names.size(), static_cast<std::size_t>(player)));
        players_.names[static_cast<std::size_t>(player - 1)] = utf8Of(name);
        server_.tellPlayers(players_);
    }
    inner_.playerNamed(player, name);
}

void ShowPlatform::nextKeyWait(int player) {
    keyWaitPlayer_ = player;
    inner_.nextKeyWait(player);
}

}  // namespace ww::show
