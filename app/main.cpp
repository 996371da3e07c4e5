// The program's entry: picks where to play, then runs the one game there.

#include <unistd.h>
#include <cstdio>
#include <memory>
#include <string>

#include "game/game_state.h"
#include "screen/platform.h"
#if WARENWETTE_HAVE_WINDOW
#include "screen/sdl/sdl_platform.h"
#endif
#if WARENWETTE_HAVE_TERMINAL
#include "screen/terminal/terminal_platform.h"
#endif

namespace {

// A window when a display can be opened, else the terminal we were started from.
std::unique_ptr<ww::Platform> choosePlatform(std::string& whyNot) {
#if WARENWETTE_HAVE_WINDOW
    if (auto window = ww::createWindowPlatform(whyNot))
        return window;
#else
    whyNot = "this build has no window support";
#endif
#if WARENWETTE_HAVE_TERMINAL
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        std::string whyNoTerminal;
        if (auto terminal = ww::createTerminalPlatform(whyNoTerminal))
            return terminal;
        whyNot += "; " + whyNoTerminal;
    } else {
        whyNot += ", and standard input and output are not a terminal to play in";
    }
#endif
    return nullptr;
}

}  // namespace

int main(int argc, char** /*argv*/) {
    if (argc > 1) {
        std::fputs("warenwette: takes no arguments\n", stderr);
        return 2;
    }
    std::string whyNot;
    std::unique_ptr<ww::Platform> platform = choosePlatform(whyNot);
    if (!platform) {
        std::fprintf(stderr, "warenwette: cannot start: %s\n", whyNot.c_str());
        return 1;
    }
    return ww::runProgram(*platform);
}
