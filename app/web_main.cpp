// The entry of the browser page: the one game, played on the page and recorded in it, so that
// the end line can offer the recording for download; calm flashes where the browser asks for
// less motion.

#include "backends/web/web_platform.h"
#include "game/game_state.h"
#include "recording/recording_platform.h"
#include "recording/script_writer.h"
#include "runtime/screen.h"

int main() {
    ww::setFlashPace(ww::pageAsksForCalm() ? ww::FlashPace::calm : ww::FlashPace::usual);
    const auto platform = ww::createWebPlatform();
    ww::ScriptWriter recording(ww::recordOnPage);
    ww::RecordingPlatform recorded(*platform, recording);
    return ww::runProgram(recorded);
}
