// The game in the window with a join code beside the picture, for the window's join test: the
// address comes from the command line and is printed as the first line, as a show prints it.

#include <cstdio>
#include <string>

#include "game/game_state.h"
#include "screen/platform.h"
#include "screen/qr/qr_code.h"
#include "screen/sdl/sdl_platform.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: join_window ADDRESS\n", stderr);
        return 2;
    }
    std::string whyNot;
    ww::WindowSettings settings;
    settings.join = ww::encodeJoinCode(argv[1], whyNot);
    if (!settings.join) {
        std::fprintf(stderr, "join_window: %s\n", whyNot.c_str());
        return 1;
    }
    auto platform = ww::createWindowPlatform(whyNot, settings);
    if (!platform) {
        std::fprintf(stderr, "join_window: cannot start: %s\n", whyNot.c_str());
        return 1;
    }
    std::printf("%s\n", settings.join->address.c_str());
    std::fflush(stdout);
    return ww::runProgram(*platform);
}
