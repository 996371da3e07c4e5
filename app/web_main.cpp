// The entry of the browser page: the one game, played on the page and recorded in it, so that
// the end line can offer the recording for download; calm flashes where the browser asks for
// less motion; the prizes of a list the player chose or the page keeps.

#include <string>
#include <utility>
#include <vector>

#include "backends/web/web_platform.h"
#include "game/game_state.h"
#include "game/prize_list.h"
#include "recording/recording_platform.h"
#include "recording/script_writer.h"
#include "runtime/screen.h"

namespace {

// The page keeps a list as its lines, in the list's own format.
std::string listLines(const std::vector<ww::Prize>& prizes) {
    std::string lines;
    for (const ww::Prize& prize : prizes)
        lines += ww::prizeLineText(prize) + "\n";
    return lines;
}

// A list just chosen is kept when it can be played, and its faults are shown when not; else the
// list kept before plays, or the game's own prizes.
std::vector<ww::Prize> prizesInPlay() {
    std::vector<ww::Prize> prizes;
    std::vector<std::string> messages;
    std::string name;
    if (auto chosen = ww::takeChosenPrizeFile(ww::prizeListSizeLimit)) {
        if (ww::takePrizeList(chosen->bytes, chosen->name, prizes, messages)) {
            name = chosen->name;
            ww::keepPrizeList({name, listLines(prizes)});
        }
        ww::showPrizeMessages(messages);
    }
    if (auto kept = ww::keptPrizeList(ww::prizeListSizeLimit); prizes.empty() && kept) {
        std::vector<std::string> ignored;
        if (ww::takePrizeList(kept->bytes, kept->name, prizes, ignored))
            name = kept->name;
    }
    ww::showPrizesInPlay(name, static_cast<int>(prizes.size()));
    return prizes;
}

}  // namespace

int main() {
    ww::setFlashPace(ww::pageAsksForCalm() ? ww::FlashPace::calm : ww::FlashPace::usual);
    const auto platform = ww::createWebPlatform();
    std::vector<ww::Prize> prizes = prizesInPlay();
    ww::ScriptWriter recording(ww::recordOnPage);
    for (const ww::Prize& prize : prizes)
        recording.prizeLine(ww::prizeLineText(prize));
    ww::RecordingPlatform recorded(*platform, recording);
    return ww::runProgram(recorded, std::move(prizes));
}
