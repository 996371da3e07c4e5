// The program's entry: reads the command line, picks where to play, then runs the one game there.

#include <unistd.h>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "game/game_state.h"
#include "screen/platform.h"
#if WARENWETTE_HAVE_WINDOW
#include "screen/sdl/sdl_platform.h"
#endif
#if WARENWETTE_HAVE_TERMINAL
#include "screen/terminal/terminal_platform.h"
#endif

namespace {

std::unique_ptr<ww::Platform> openWindow(std::string& whyNot) {
#if WARENWETTE_HAVE_WINDOW
    return ww::createWindowPlatform(whyNot);
#else
    whyNot = "this build has no window support";
    return nullptr;
#endif
}

std::unique_ptr<ww::Platform> openTerminal(std::string& whyNot) {
#if WARENWETTE_HAVE_TERMINAL
    return ww::createTerminalPlatform(whyNot);
#else
    whyNot = "this build has no terminal support";
    return nullptr;
#endif
}

// The place asked for, or by default a window when a display can be opened, else the terminal
// we were started from.
std::unique_ptr<ww::Platform> choosePlatform(const ww::Options& options, std::string& whyNot) {
    if (options.place == ww::PlayPlace::window)
        return openWindow(whyNot);
    if (options.place == ww::PlayPlace::terminal)
        return openTerminal(whyNot);
    if (auto window = openWindow(whyNot))
        return window;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        whyNot += ", and standard input and output are not a terminal to play in";
        return nullptr;
    }
    std::string whyNoTerminal;
    if (auto terminal = openTerminal(whyNoTerminal))
        return terminal;
    whyNot += "; " + whyNoTerminal;
    return nullptr;
}

int play(const ww::Options& options) {
    std::unique_ptr<ww::Platform> platform;
    std::string whyNot;
    try {
        platform = choosePlatform(options, whyNot);
    } catch (const std::exception& failure) {
        whyNot = failure.what();
    }
    if (!platform) {
        std::fprintf(stderr, "warenwette: cannot start: %s\n", whyNot.c_str());
        return 1;
    }
    try {
        return ww::runProgram(*platform);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "warenwette: %s\n", failure.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const ww::CommandLine commandLine = ww::parseCommandLine({argv + 1, argv + argc});
    if (!commandLine.error.empty()) {
        std::fputs(ww::usageErrorLine(commandLine.error).c_str(), stderr);
        return ww::usageErrorStatus;
    }
    if (commandLine.options.help || commandLine.options.version) {
        const std::string text = commandLine.options.help ? ww::usageText() : ww::versionText();
        const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
        return written ? 0 : 1;
    }
    if (commandLine.options.recordPath || commandLine.options.playPath ||
        commandLine.options.fullscreen) {
        std::fputs("warenwette: cannot start: --record, --play and --fullscreen come later\n",
                   stderr);
        return 1;
    }
    return play(commandLine.options);
}
