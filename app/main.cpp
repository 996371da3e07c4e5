// The program's entry: reads the command line, picks where to play, then runs the one game there,
// recorded or playing a recording back when asked.

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/command_line.h"
#include "app/prize_file.h"
#include "game/game_state.h"
#include "platform/join_code.h"
#include "platform/platform.h"
#include "recording/playback_platform.h"
#include "recording/recording_platform.h"
#include "recording/script.h"
#include "recording/script_source.h"
#include "recording/script_writer.h"
#if WARENWETTE_HAVE_WINDOW
#include "backends/sdl/sdl_platform.h"
#endif
#if WARENWETTE_HAVE_TERMINAL
#include "backends/terminal/terminal_platform.h"
#endif
#if WARENWETTE_HAVE_SHOW
#include "platform/key_inbox.h"
#include "show/qr_code.h"
#include "show/show_platform.h"
#include "show/show_server.h"
#endif

namespace {

// A show's join code goes beside the picture, wherever it is played.
using Join = std::optional<ww::JoinCode>;

std::unique_ptr<ww::Platform> openWindow(const ww::Options& options, const Join& join,
                                         std::string& whyNot) {
#if WARENWETTE_HAVE_WINDOW
    return ww::createWindowPlatform(
        whyNot,
        {.fullscreen = options.fullscreen, .integerScale = options.integerScale, .join = join});
#else
    (void)options;
    (void)join;
    whyNot = "this build has no window support";
    return nullptr;
#endif
}

std::unique_ptr<ww::Platform> openTerminal(const ww::Options& options, const Join& join,
                                           std::string& whyNot) {
#if WARENWETTE_HAVE_TERMINAL
    return ww::createTerminalPlatform(whyNot, options.terminalGraphics, join);
#else
    (void)options;
    (void)join;
    whyNot = "this build has no terminal support";
    return nullptr;
#endif
}

// The place asked for, or by default a window when a display can be opened, else the terminal
// we were started from.
std::unique_ptr<ww::Platform> choosePlatform(const ww::Options& options, const Join& join,
                                             std::string& whyNot) {
    if (options.place == ww::PlayPlace::window)
        return openWindow(options, join, whyNot);
    if (options.place == ww::PlayPlace::terminal)
        return openTerminal(options, join, whyNot);
    if (auto window = openWindow(options, join, whyNot))
        return window;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        whyNot += ", and standard input and output are not a terminal to play in";
        return nullptr;
    }
    std::string whyNoTerminal;
    if (auto terminal = openTerminal(options, join, whyNoTerminal))
        return terminal;
    whyNot += "; " + whyNoTerminal;
    return nullptr;
}

#if WARENWETTE_HAVE_SHOW
using ShowServer = ww::show::ShowServer;
#else
struct ShowServer {};
#endif

// What comes with the game besides the platform: a host's prizes, a recording to write, or one
// to play back, and the show's server with its join code.
struct Extras {
    std::vector<ww::Prize> prizes;  // none: the game's own
    std::unique_ptr<ww::ScriptWriter> recording;
    std::optional<ww::Script> playedBack;
    std::unique_ptr<ShowServer> show;
    Join join;
};

// Listens for the phones and prints the join address, before any display is taken.
bool prepareShow(const ww::Options& options, Extras& extras, std::string& whyNot) {
    if (!options.show)
        return true;
#if WARENWETTE_HAVE_SHOW
    ww::show::ServerSettings settings;
    settings.address = options.showAddress.value_or(settings.address);
    settings.port = options.showPort.value_or(settings.port);
    extras.show = ww::show::ShowServer::listen(settings, whyNot);
    if (!extras.show)
        return false;
    extras.join = ww::encodeJoinCode(extras.show->joinUrl(), whyNot);
    if (!extras.join)
        return false;
    const std::string line = extras.show->joinUrl() + "\n";
    if (std::fputs(line.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        whyNot = "cannot print the show's address";
        return false;
    }
    return true;
#else
    (void)extras;
    whyNot = "this build has no show (Boost was missing)";
    return false;
#endif
}

// Says on standard error what there is to say about a prize list before the game starts.
void tell(const std::vector<std::string>& messages) {
    for (const std::string& message : messages)
        std::fprintf(stderr, "warenwette: %s\n", message.c_str());
}

// The prizes that a recording to play back holds, if any.
bool readPlayedBackPrizes(const ww::Options& options, Extras& extras, std::string& whyNot) {
    if (extras.playedBack->prizeOrigins.empty())
        return true;
    std::vector<std::string> messages;
    const bool playable =
        ww::takePrizeList(extras.playedBack->prizeText, *options.playPath, extras.prizes, messages,
                          extras.playedBack->prizeOrigins);
    tell(messages);
    if (!playable)
        whyNot = "the prize list in " + *options.playPath + " cannot be used";
    return playable;
}

// Reads the prize list, opens the recording's file or reads the recording to play back, before any
// display is taken: a game whose prizes cannot be used, that cannot be recorded, or a recording
// that cannot be read, does not start.
bool prepareExtras(const ww::Options& options, Extras& extras, std::string& whyNot) {
    if (options.prizesPath) {
        std::vector<std::string> messages;
        const bool read = ww::readPrizeFile(*options.prizesPath, extras.prizes, messages, whyNot);
        tell(messages);
        if (!read)
            return false;
    }
    if (options.recordPath) {
        extras.recording = ww::ScriptWriter::create(*options.recordPath, whyNot);
        if (!extras.recording)
            return false;
    }
    if (options.playPath) {
        ww::FileSource standardInput;
        extras.playedBack.emplace();
        if (!ww::readScriptFile(*options.playPath, standardInput, *extras.playedBack, whyNot) ||
            !readPlayedBackPrizes(options, extras, whyNot))
            return false;
    }
    return prepareShow(options, extras, whyNot);
}

// Runs the game on the platform, recorded or playing a recording back when asked; the exit
// status.
// A show mirrors the platform to the phones; a recording takes in the phones' keys too.
int runWith(ww::Platform& platform, Extras& extras, const ww::Options& options) {
#if WARENWETTE_HAVE_SHOW
    if (extras.show) {
        ww::KeyInbox* inbox = platform.keyInbox();
        if (inbox == nullptr)
            throw std::runtime_error("this display takes no keys from phones");
        // The server stops (its destructor) before the display its keys go to goes away.
        const std::unique_ptr<ShowServer> server = std::move(extras.show);
        ww::show::ShowPlatform mirrored(platform, *server);
        server->start(*inbox);
        return runWith(mirrored, extras, options);
    }
#endif
    if (extras.recording) {
        ww::RecordingPlatform recorded(platform, *extras.recording);
        return ww::runProgram(recorded, extras.prizes);
    }
    if (extras.playedBack) {
        ww::PlaybackPlatform playback(
            platform, std::move(extras.playedBack->keys), std::move(extras.playedBack->pauses),
            std::move(extras.playedBack->clock), options.speed.value_or(1));
        return ww::runProgram(playback, extras.prizes);
    }
    return ww::runProgram(platform, extras.prizes);
}

int runOn(ww::Platform& platform, Extras& extras, const ww::Options& options) {
    try {
        return runWith(platform, extras, options);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "warenwette: %s\n", failure.what());
        return 1;
    }
}

int play(const ww::Options& options) {
    Extras extras;
    std::unique_ptr<ww::Platform> platform;
    std::string whyNot;
    if (!ww::setFlashPaceAsked(options, std::getenv(ww::calmVariable), whyNot)) {
        std::fprintf(stderr, "warenwette: cannot start: %s\n", whyNot.c_str());
        return 1;
    }
    try {
        if (prepareExtras(options, extras, whyNot))
            platform = choosePlatform(options, extras.join, whyNot);
        // Only now that the game can start is the recording's file emptied or created; it
        // begins with the host's prizes, so that it replays alone.
        if (platform && extras.recording && !extras.recording->start(whyNot))
            platform.reset();
        for (std::size_t at = 0; platform && extras.recording && at < extras.prizes.size(); ++at)
            extras.recording->prizeLine(ww::prizeLineText(extras.prizes[at]));
    } catch (const std::exception& failure) {
        whyNot = failure.what();
        platform.reset();
    }
    if (!platform) {
        std::fprintf(stderr, "warenwette: cannot start: %s\n", whyNot.c_str());
        return 1;
    }
    return runOn(*platform, extras, options);
}

// Prints the text of --help or --version; the exit status, 1 with the reason when standard
// output cannot take it.
int print(const std::string& text) {
    errno = 0;
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return 0;
    std::fprintf(stderr, "warenwette: cannot write to standard output: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const ww::CommandLine commandLine = ww::parseCommandLine({argv + 1, argv + argc});
    if (!commandLine.error.empty()) {
        std::fputs(ww::usageErrorLine(commandLine.error).c_str(), stderr);
        return ww::usageErrorStatus;
    }
    if (commandLine.options.help || commandLine.options.version)
        return print(commandLine.options.help ? ww::usageText() : ww::versionText());
    return play(commandLine.options);
}
