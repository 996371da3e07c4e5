// The entry of the browser page: the one game, played on the page.

#include "game/game_state.h"
#include "screen/web/web_platform.h"

int main() {
    const auto platform = ww::createWebPlatform();
    return ww::runProgram(*platform);
}
