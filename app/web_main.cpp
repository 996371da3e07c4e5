// The entry of the browser page: the one game, played on the page and recorded in it, so that
// the end line can offer the recording for download.

#include <emscripten.h>

#include <string>

#include "game/game_state.h"
#include "screen/recording/recording_platform.h"
#include "screen/web/web_platform.h"
#include "tools/replay/script_writer.h"

// The page keeps the recording as it grows (page.js).
EM_JS(void, pageRecord, (const char* text), { warenwettePage.record(UTF8ToString(text)); });

int main() {
    const auto platform = ww::createWebPlatform();
    ww::ScriptWriter recording([](const std::string& text) { pageRecord(text.c_str()); });
    ww::RecordingPlatform recorded(*platform, recording);
    return ww::runProgram(recorded);
}
