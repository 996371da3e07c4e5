/*
 * Runs one scripted game from command line to exit status. runReplay reads the options, answers
 * help and version, then takes the clock list, the script and its prizes in that order, so the
 * game starts after all of them have been accepted. play then gives the keys and clock readings to
 * a HeadlessPlatform, whose sink hands screens to a FrameWriter. Unusable input ends in status 2,
 * a used-up script in 3 and a failed write in 4, each with a message on the error stream.
 */
#include "tools/replay/replay.h"

#include <cerrno>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "backends/headless/headless_platform.h"
#include "game/game_state.h"
#include "recording/clock_list.h"
#include "recording/script.h"
#include "recording/script_source.h"
#include "tools/replay/frame_writer.h"

namespace ww {
namespace {

// Printed to standard output for --help and to the error stream after a bad command line. The
// statuses listed here must stay in step with the constants in replay.h.
constexpr const char* usage =
    "usage: warenwette-replay [--clock LIST] [--frames DIR] [SCRIPT]\n"
    "       warenwette-replay --help | --version\n"
    "Plays one game of WARENWETTE headless, with the keys of SCRIPT (a file, or standard input\n"
    "when it is absent or '-'). --clock LIST: comma-separated seconds since midnight that the\n"
    "game's clock readings return in order (default: the script's {Clock S} readings, else 0).\n"
    "--frames DIR: write a frame at every line entry and key wait, and a last frame 'end'.\n"
    "Exit status: 0 when the game ends, 2 for input it cannot use, 3 when the script ends while\n"
    "the game waits for a key, 4 when a frame or standard output cannot be written.\n";

// WARENWETTE_VERSION has to be a string literal, as the compiler joins it to its neighbours.
constexpr const char* versionText = "warenwette-replay " WARENWETTE_VERSION "\n";

// The optional members tell an option that was not given from one given with an empty value.
struct Options {
    std::optional<std::string> clock;  // else the script's own readings
    std::optional<std::string> framesDirectory;
    std::string scriptPath = "-";
    bool help = false;
    bool version = false;
};

// Reads the command line; false with a message for a line it cannot use.
bool readOptions(const std::vector<std::string>& arguments, Options& options, std::string& error) {
    // Kept apart from scriptPath, whose default "-" looks the same as a "-" that was named; "- a"
    // must be refused as two scripts.
    bool scriptNamed = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Matches one flag in either form, "--clock=5" or "--clock 5". The second form moves i on,
        // so the next argument is taken as the value whatever it looks like: "--clock --frames"
        // makes "--frames" the clock list.
        auto value = [&](const std::string& flag, std::string& target) {
            if (argument.rfind(flag + "=", 0) == 0) {
                target = argument.substr(flag.size() + 1);
                return true;
            }
            if (argument != flag)
                return false;
            // Thrown, not returned, because false already means that this is some other argument;
            // runReplay catches it and prints the usage.
            if (i + 1 >= arguments.size())
                throw std::invalid_argument(flag + " needs a value");
            target = arguments[++i];
            return true;
        };
        std::string directory, clock;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (value("--clock", clock)) {
            options.clock = clock;
        } else if (value("--frames", directory)) {
            options.framesDirectory = directory;
        } else if (argument.size() > 1 && argument[0] == '-' && argument != "-") {
            // A misspelt flag such as "--clocks" ends here too, since the flag match needs the
            // whole name or the name followed by "=". A lone "-" passes on to be the script path.
            error = "unknown option " + argument;
            return false;
        } else if (scriptNamed) {
            error = "only one SCRIPT can be played";
            return false;
        } else {
            options.scriptPath = argument;
            scriptNamed = true;
        }
    }
    return true;
}

// Reads the script named on the command line ("-": standard input) and checks it as it comes.
bool readNamedScript(const std::string& path, ScriptSource& standardInput, Script& script,
                     std::ostream& errors) {
    std::string message;
    if (readScriptFile(path, standardInput, script, message))
        return true;
    errors << "warenwette-replay: " << message << '\n';
    return false;
}

// Writes text to standard output; false with a message when it cannot.
bool writeOutput(std::ostream& output, const char* text, std::ostream& errors) {
    // Cleared so that cannotWriteOutput reports a reason from this write; the flush makes a
    // failure show now and not after the status is chosen.
    errno = 0;
    output << text << std::flush;
    if (output)
        return true;
    errors << "warenwette-replay: " << cannotWriteOutput() << '\n';
    return false;
}

// The prizes a script holds (none: the game's own); false, after saying why, when the game
// cannot play them.
bool scriptPrizes(const Script& script, const std::string& path, std::vector<Prize>& prizes,
                  std::ostream& errors) {
    if (script.prizeOrigins.empty())
        return true;
    std::vector<std::string> messages;
    const bool playable = takePrizeList(script.prizeText, path == "-" ? "<stdin>" : path, prizes,
                                        messages, script.prizeOrigins);
    // Messages are printed even when the list is playable; the returned flag alone decides whether
    // the game starts.
    for (const std::string& message : messages)
        errors << "warenwette-replay: " << message << '\n';
    return playable;
}

// Plays the game on the script's keys, writing its frames when asked; returns the exit status.
int play(Script script, std::vector<int> clock, std::vector<Prize> prizes, const Options& options,
         std::ostream& output, std::ostream& errors) {
    // Declared before platform, so that it is destroyed after it: the sink holds a reference to
    // this object.
    std::optional<FrameWriter> frames;
    if (options.framesDirectory) {
        std::error_code failure;
        // The error code keeps a failure from throwing. It is not examined, because the directory
        // test that follows settles the matter and also accepts a folder that was there before.
        std::filesystem::create_directories(*options.framesDirectory, failure);
        if (!std::filesystem::is_directory(*options.framesDirectory)) {
            errors << "warenwette-replay: cannot make the frames directory "
                   << *options.framesDirectory << '\n';
            // An unusable folder counts as bad input, status 2, as no frame has been attempted
            // yet; status 4 is for writes that fail later.
            return replayUnreadableStatus;
        }
        frames.emplace(*options.framesDirectory, output);
    }
    // Without --frames the sink stays empty, so neither frame files nor listing lines are
    // produced.
    HeadlessPlatform::FrameSink sink;
    if (frames)
        sink = [&frames](const ScreenView& view, FrameKind kind) { frames->write(view, kind); };
    HeadlessPlatform platform(std::move(script.keys), std::move(clock), sink);
    try {
        const int status = runProgram(platform, std::move(prizes));
        // The platform's own marker for running out of keys is translated into the tool's status;
        // other results of runProgram pass through unchanged.
        if (status == HeadlessPlatform::keysUsedUpStatus) {
            errors << "warenwette-replay: the script ended while the game waits for a key\n";
            return replayKeysUsedUpStatus;
        }
        return status;
    } catch (const FrameWriteError& failure) {
        // The sink throws from inside runProgram, so a failed frame abandons the game at that
        // point. Other exceptions are not caught here and leave runReplay.
        errors << "warenwette-replay: " << failure.what() << '\n';
        return replayWriteFailedStatus;
    }
}

// A script given as a stream, for callers that hold it in memory.
class StreamSource : public ScriptSource {
  public:
    // Keeps a reference, so the stream must outlive the source.
    explicit StreamSource(std::istream& input) : input_(input) {}
    bool read(char* buffer, std::size_t size, std::size_t& count, std::string& reason) override {
        input_.read(buffer, static_cast<std::streamsize>(size));
        count = static_cast<std::size_t>(input_.gcount());
        // A short read at the end sets the stream's fail bit but not its bad bit, so it still
        // succeeds: with 5 bytes left and a size of 8, count is 5, and the next call gives 0.
        if (!input_.bad())
            return true;
        reason = "the stream failed";
        return false;
    }

  private:
    std::istream& input_;
};

}  // namespace

int runReplay(const std::vector<std::string>& arguments, ScriptSource& standardInput,
              std::ostream& output, std::ostream& errors) {
    Options options;
    std::string error;
    try {
        if (!readOptions(arguments, options, error)) {
            errors << "warenwette-replay: " << error << '\n' << usage;
            return replayUnreadableStatus;
        }
    } catch (const std::invalid_argument& missing) {
        errors << "warenwette-replay: " << missing.what() << '\n' << usage;
        return replayUnreadableStatus;
    }
    // Answered before any script is read, so --help does not wait for standard input. With both
    // flags given, the usage wins.
    if (options.help || options.version) {
        const bool written = writeOutput(output, options.help ? usage : versionText, errors);
        return written ? 0 : replayWriteFailedStatus;
    }
    std::vector<int> clock;
    // Checked before the script, so that a bad list is reported without first consuming standard
    // input.
    if (options.clock && !parseClockList(*options.clock, clock, error)) {
        errors << "warenwette-replay: " << error << '\n';
        return replayUnreadableStatus;
    }
    Script script;
    std::vector<Prize> prizes;
    // The prizes are part of the script, so they are looked at after it has been read; the ||
    // stops at the first failure, which has already printed its message.
    if (!readNamedScript(options.scriptPath, standardInput, script, errors) ||
        !scriptPrizes(script, options.scriptPath, prizes, errors))
        return replayUnreadableStatus;
    // A --clock list replaces the script's readings completely; the two are not merged.
    if (!options.clock)
        clock = std::move(script.clock);
    return play(std::move(script), std::move(clock), std::move(prizes), options, output, errors);
}

int runReplay(const std::vector<std::string>& arguments, std::istream& input, std::ostream& output,
              std::ostream& errors) {
    // The source lives until the call returns, which is long enough because the script is read in
    // full before the game begins.
    StreamSource source(input);
    return runReplay(arguments, source, output, errors);
}

}  // namespace ww
