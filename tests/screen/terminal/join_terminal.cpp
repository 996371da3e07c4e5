// The game in the terminal with a join code beside or below the picture, for the terminal's
// join test: the address comes from the command line and is printed before the game takes the
// terminal, as a show prints it.

#include <cstdio>
#include <string>

#include "game/game_state.h"
#include "screen/platform.h"
#include "screen/qr/qr_code.h"
#include "screen/terminal/terminal_platform.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: join_terminal ADDRESS\n", stderr);
        return 2;
    }
    std::string whyNot;
    auto join = ww::encodeJoinCode(argv[1], whyNot);
    if (!join) {
        std::fprintf(stderr, "join_terminal: %s\n", whyNot.c_str());
        return 1;
    }
    std::printf("%s\n", join->address.c_str());
    std::fflush(stdout);
    auto platform = ww::createTerminalPlatform(whyNot, std::nullopt, std::move(join));
    if (!platform) {
        std::fprintf(stderr, "join_terminal: cannot start: %s\n", whyNot.c_str());
        return 1;
    }
    return ww::runProgram(*platform);
}
