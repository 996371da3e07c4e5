#pragma once
// The command line of warenwette: every option in one table, read into Options or an error.

#include <optional>
#include <string>
#include <vector>

#include "backends/terminal/terminal_graphics.h"

namespace ww {

/// Where the game is asked to play.
enum class PlayPlace { automatic, window, terminal };

struct Options {
    bool help = false;
    bool version = false;
    PlayPlace place = PlayPlace::automatic;
    bool fullscreen = false;
    std::optional<std::string> recordPath;
    std::optional<std::string> playPath;
    std::optional<std::string> prizesPath;  // a host's own prize list
    std::optional<double> speed;            // --play only; 1 when not given
    std::optional<terminal::GraphicsChoice> terminalGraphics;
    bool calm = false;          // the wheel's flashes at a calm pace
    bool integerScale = false;  // the window scales the picture by whole pixels only
    bool show = false;          // serve the game to phones on the local network
    std::optional<int> showPort;
    std::optional<std::string> showAddress;
};

/// What the command line asks for: options, or the one-line reason it cannot be used.
struct CommandLine {
    Options options;
    std::string error;  // empty when the options can be used
};

/// Exit status of a command line that cannot be used.
inline constexpr int usageErrorStatus = 2;

/// Reads the arguments (without the program name).
CommandLine parseCommandLine(const std::vector<std::string>& arguments);
/// The environment variable that asks for calm flashes as --calm does.
inline constexpr const char* calmVariable = "WARENWETTE_CALM";
/// Sets the pace of the wheel's flashes: calm by --calm, else by the variable's value (1 calm; 0,
/// empty or unset the usual pace); false, and the reason, for any other value.
bool setFlashPaceAsked(const Options& options, const char* variable, std::string& whyNot);
/// Where the recording of a show's game goes, numbered from 1: FILE for the first game, FILE-2,
/// FILE-3, ... for the games after it.
std::string recordingPathOf(const std::string& path, int game);
/// The text of --help.
std::string usageText();
/// The text of --version: "warenwette X.Y.Z".
std::string versionText();
/// The line for a command line that cannot be used: the reason and where to read more.
std::string usageErrorLine(const std::string& error);

}  // namespace ww
