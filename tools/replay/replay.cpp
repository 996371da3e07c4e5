#include "tools/replay/replay.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "game/game_state.h"
#include "screen/headless/headless_platform.h"
#include "tools/replay/clock_list.h"
#include "tools/replay/frame_writer.h"
#include "tools/replay/script.h"

namespace ww {
namespace {

constexpr const char* usage =
    "usage: warenwette-replay [--clock LIST] [--frames DIR] [SCRIPT]\n"
    "Plays one game of WARENWETTE headless, with the keys of SCRIPT (a file, or standard input\n"
    "when it is absent or '-'). --clock LIST: comma-separated seconds since midnight that the\n"
    "game's clock readings return in order (default 0). --frames DIR: write a frame at every\n"
    "line entry and key wait, and a last frame 'end'.\n";

struct Options {
    std::string clock = "0";
    std::optional<std::string> framesDirectory;
    std::string scriptPath = "-";
    bool help = false;
};

// Reads the command line; false with a message for a line it cannot use.
bool readOptions(const std::vector<std::string>& arguments, Options& options, std::string& error) {
    bool scriptNamed = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](const std::string& flag, std::string& target) {
            if (argument.rfind(flag + "=", 0) == 0) {
                target = argument.substr(flag.size() + 1);
                return true;
            }
            if (argument != flag)
                return false;
            if (i + 1 >= arguments.size())
                throw std::invalid_argument(flag + " needs a value");
            target = arguments[++i];
            return true;
        };
        std::string directory;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (value("--clock", options.clock)) {
        } else if (value("--frames", directory)) {
            options.framesDirectory = directory;
        } else if (argument.size() > 1 && argument[0] == '-' && argument != "-") {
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

bool readScriptText(const std::string& path, std::istream& input, std::string& text,
                    std::string& error) {
    std::ostringstream buffer;
    if (path == "-") {
        buffer << input.rdbuf();
    } else {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            error = "cannot read the script " + path;
            return false;
        }
        buffer << file.rdbuf();
    }
    text = buffer.str();
    return true;
}

}  // namespace

int runReplay(const std::vector<std::string>& arguments, std::istream& input, std::ostream& output,
              std::ostream& errors) {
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
    if (options.help) {
        output << usage;
        return 0;
    }
    std::vector<int> clock;
    if (!parseClockList(options.clock, clock, error)) {
        errors << "warenwette-replay: " << error << '\n';
        return replayUnreadableStatus;
    }
    std::string scriptText;
    std::vector<Key> keys;
    ScriptError scriptError;
    if (!readScriptText(options.scriptPath, input, scriptText, error)) {
        errors << "warenwette-replay: " << error << '\n';
        return replayUnreadableStatus;
    }
    if (!parseScript(scriptText, keys, scriptError)) {
        const std::string name = options.scriptPath == "-" ? "<stdin>" : options.scriptPath;
        errors << "warenwette-replay: " << name << ':' << scriptError.line << ':'
               << scriptError.column << ": " << scriptError.message << '\n';
        return replayUnreadableStatus;
    }

    std::optional<FrameWriter> frames;
    if (options.framesDirectory) {
        std::error_code failure;
        std::filesystem::create_directories(*options.framesDirectory, failure);
        if (!std::filesystem::is_directory(*options.framesDirectory)) {
            errors << "warenwette-replay: cannot make the frames directory "
                   << *options.framesDirectory << '\n';
            return replayUnreadableStatus;
        }
        frames.emplace(*options.framesDirectory, output);
    }
    HeadlessPlatform::FrameSink sink;
    if (frames)
        sink = [&frames](const ScreenView& view, FrameKind kind) { frames->write(view, kind); };
    HeadlessPlatform platform(std::move(keys), std::move(clock), sink);
    try {
        const int status = runProgram(platform);
        if (status == HeadlessPlatform::keysUsedUpStatus) {
            errors << "warenwette-replay: the script ended while the game waits for a key\n";
            return replayKeysUsedUpStatus;
        }
        return status;
    } catch (const std::runtime_error& failure) {
        errors << "warenwette-replay: " << failure.what() << '\n';
        return replayWriteFailedStatus;
    }
}

}  // namespace ww
