// The program's entry: reads the command line, picks where to play, then runs the one game there,
// recorded or playing a recording back when asked, or with --show game after game.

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

// Empties or creates the recording's file, once its game can start; it begins with the host's
// prizes, so that it replays alone.
bool startRecording(ww::ScriptWriter& recording, const std::vector<ww::Prize>& prizes,
                    std::string& whyNot) {
    if (!recording.start(whyNot))
        return false;
    for (const ww::Prize& prize : prizes)
        recording.prizeLine(ww::prizeLineText(prize));
    return true;
}

// Runs one game on the platform, recorded or playing a recording back when asked.
ww::GameEnd playGame(ww::Platform& platform, Extras& extras, const ww::Options& options) {
    if (extras.recording) {
        ww::RecordingPlatform recorded(platform, *extras.recording);
        return ww::playOneGame(recorded, extras.prizes);
    }
    if (extras.playedBack) {
        ww::PlaybackPlatform playback(
            platform, std::move(extras.playedBack->keys), std::move(extras.playedBack->pauses),
            std::move(extras.playedBack->clock), options.speed.value_or(1));
        return ww::playOneGame(playback, extras.prizes);
    }
    return ww::playOneGame(platform, extras.prizes);
}

#if WARENWETTE_HAVE_SHOW
// The recording of a show's next game, in a file of its own, made when that game starts.
std::unique_ptr<ww::ScriptWriter> nextRecording(const Extras& extras, const ww::Options& options,
                                                int game) {
    const std::string path = ww::recordingPathOf(*options.recordPath, game);
    std::string whyNot;
    std::unique_ptr<ww::ScriptWriter> recording = ww::ScriptWriter::create(path, whyNot);
    if (!recording || !startRecording(*recording, extras.prizes, whyNot))
        throw std::runtime_error("cannot record game " + std::to_string(game) + ": " + whyNot);
    return recording;
}

// A show's evening: game after game on the one address, each its own recording, the phones and
// their seats kept, until a game does not come to its end (a break key, a closed window, a
// signal). The platform mirrors to the phones; a recording takes in the phones' keys too.
int playEvening(ww::Platform& platform, Extras& extras, const ww::Options& options) {
    ww::KeyInbox* inbox = platform.keyInbox();
    if (inbox == nullptr)
        throw std::runtime_error("this display takes no keys from phones");
    // The server stops (its destructor) after the display is given back (the show platform's).
    const std::unique_ptr<ShowServer> server = std::move(extras.show);
    ww::show::ShowPlatform mirrored(platform, *server);
    server->start(*inbox);
    for (int game = 1;; ++game) {
        if (game > 1 && options.recordPath)
            extras.recording = nextRecording(extras, options, game);
        const ww::GameEnd end = playGame(mirrored, extras, options);
        if (!end.gameOver)
            return end.exitStatus;
    }
}
#endif

// Runs the game on the platform, or a show's evening of games; the exit status.
int runWith(ww::Platform& platform, Extras& extras, const ww::Options& options) {
#if WARENWETTE_HAVE_SHOW
    if (extras.show)
        return playEvening(platform, extras, options);
#endif
    return playGame(platform, extras, options).exitStatus;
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
        // Only now that the game can start is the recording's file emptied or created.
        if (platform && extras.recording &&
            !startRecording(*extras.recording, extras.prizes, whyNot))
            platform.reset();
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
