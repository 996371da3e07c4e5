/*
 * Turns the program's arguments into Options or a one-line error, and makes the texts for help,
 * version and usage errors. One constexpr table drives both sides: parseCommandLine looks a name
 * up in it and calls the rule's function to store the value, and usageText prints the same rows,
 * so the two cannot drift apart. Parsing stops at the first error. Rules that span several options
 * are checked only after the whole line is read, so the order of the options does not matter to
 * them.
 */
#include "app/command_line.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "runtime/screen.h"

#ifndef WARENWETTE_VERSION
#error "WARENWETTE_VERSION must be set to the project version"
#endif

namespace ww {
namespace {

// One option: its name, the name of its value (empty when it takes none), its help line, and
// what it does to the options (an error text, or empty).
struct OptionRule {
    std::string_view name;
    // Also decides the parsing: a rule with a non-empty valueName must get a value, one with an
    // empty valueName must not.
    std::string_view valueName;
    std::string_view help;
    std::string (*apply)(Options& options, const std::string& value);
};

// Checks the spelling before strtod sees the text, because strtod alone would also take signs,
// exponents and trailing junk. "2.5" splits into "2" and "5" and passes; ".5" fails on its empty
// whole part and "3." on its empty fraction.
std::string readSpeed(Options& options, const std::string& value) {
    // Plain decimal numbers only: no sign, exponent, hexadecimal, "inf" or "nan".
    const std::size_t point = value.find('.');
    // Without a point, point is npos and substr yields the whole text.
    const std::string_view whole = std::string_view(value).substr(0, point);
    const std::string_view fraction =
        point == std::string::npos ? std::string_view() : std::string_view(value).substr(point + 1);
    auto digitsOnly = [](std::string_view text) {
        return text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const bool wellFormed = !whole.empty() && digitsOnly(whole) && digitsOnly(fraction) &&
                            (point == std::string::npos || !fraction.empty());
    const double speed = wellFormed ? std::strtod(value.c_str(), nullptr) : 0;
    // A very long row of digits is well formed but overflows strtod to infinity, which isfinite
    // refuses. "0.5" is well formed too and fails as less than 1.
    if (!wellFormed || !std::isfinite(speed) || speed < 1)
        return "--speed needs a number of at least 1, not '" + value + "'";
    options.speed = speed;
    return {};
}

std::string readTerminalGraphics(Options& options, const std::string& value) {
    // Stored before it is tested, so a bad value also replaces an earlier good one; the options
    // are not meant for use once an error is returned.
    options.terminalGraphics = terminal::parseGraphicsChoice(value);
    if (!options.terminalGraphics)
        return "--terminal-graphics needs auto, pixels, blocks or text, not '" + value + "'";
    return {};
}

std::string readShowPort(Options& options, const std::string& value) {
    // At most five digits keeps strtol far from overflow: "70000" gets through here and fails the
    // range check below, while "000080" is refused for its length alone.
    const bool digits = !value.empty() && value.size() <= 5 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    const long port = digits ? std::strtol(value.c_str(), nullptr, 10) : -1;
    if (port < 0 || port > 65535)
        return "--show-port needs a port number from 0 to 65535, not '" + value + "'";
    options.showPort = static_cast<int>(port);
    return {};
}

// The combinations that make no sense together.
std::string checkCombination(const Options& options) {
    // These tests compare with the opposite place, so options.place may stay automatic:
    // --fullscreen alone is accepted.
    if (options.fullscreen && options.place == PlayPlace::terminal)
        return "--fullscreen needs the window, not --terminal";
    if (options.terminalGraphics && options.place == PlayPlace::window)
        return "--terminal-graphics needs the terminal, not --window";
    if (options.integerScale && options.place == PlayPlace::terminal)
        return "--integer-scale needs the window, not --terminal";
    if (options.recordPath && options.playPath)
        return "--record and --play cannot both be given";
    if (options.speed && !options.playPath)
        return "--speed needs --play";
    // When both options are given without --show, the message names only --show-port.
    if ((options.showPort || options.showAddress) && !options.show)
        return options.showPort ? "--show-port needs --show" : "--show-address needs --show";
    if (options.show && options.playPath)
        return "--show and --play cannot both be given";
    if (options.prizesPath && options.playPath)
        return "--prizes and --play cannot both be given (a recording holds its prizes)";
    return {};
}

// automatic stands for "not chosen yet", so giving the same place twice is accepted and only the
// other one conflicts.
std::string choosePlace(Options& options, PlayPlace place) {
    if (options.place != PlayPlace::automatic && options.place != place)
        return "--window and --terminal cannot both be given";
    options.place = place;
    return {};
}

// Names stand without their dashes, and the rows appear in the help in this order. The lambdas
// capture nothing, which lets them convert to the plain function pointer in OptionRule. For
// options that take a file or an address, a repeated option overwrites the earlier value, so the
// last one wins.
constexpr OptionRule optionRules[] = {
    {"help", "", "show this help and exit",
     [](Options& options, const std::string&) {
         options.help = true;
         return std::string();
     }},
    {"version", "", "show the version and exit",
     [](Options& options, const std::string&) {
         options.version = true;
         return std::string();
     }},
    {"window", "", "play in a window",
     [](Options& options, const std::string&) { return choosePlace(options, PlayPlace::window); }},
    {"terminal", "", "play in this terminal",
     [](Options& options, const std::string&) {
         return choosePlace(options, PlayPlace::terminal);
     }},
    {"terminal-graphics", "MODE", "in the terminal: pixels, blocks, text or auto",
     readTerminalGraphics},
    {"fullscreen", "", "start the window in fullscreen",
     [](Options& options, const std::string&) {
         options.fullscreen = true;
         return std::string();
     }},
    {"integer-scale", "", "in the window: every pixel the same whole number of screen pixels",
     [](Options& options, const std::string&) {
         options.integerScale = true;
         return std::string();
     }},
    {"calm", "", "calm flashes: the wheel flashes at most three times a second",
     [](Options& options, const std::string&) {
         options.calm = true;
         return std::string();
     }},
    {"record", "FILE", "write a recording of the game to FILE (--show: FILE-2, ...)",
     [](Options& options, const std::string& value) {
         options.recordPath = value;
         return std::string();
     }},
    {"prizes", "FILE", "play with the prizes in FILE (name;price a line, as a spreadsheet saves)",
     [](Options& options, const std::string& value) {
         options.prizesPath = value;
         return std::string();
     }},
    {"play", "FILE", "show the recording in FILE instead of playing",
     [](Options& options, const std::string& value) {
         options.playPath = value;
         return std::string();
     }},
    {"speed", "N", "with --play: N times as fast (N >= 1)", readSpeed},
    {"show", "", "serve game after game to phones on the local network",
     [](Options& options, const std::string&) {
         options.show = true;
         return std::string();
     }},
    {"show-port", "N", "with --show: listen on port N (default 8437, 0: any free port)",
     readShowPort},
    {"show-address", "ADDR", "with --show: listen on this address only (default: all)",
     [](Options& options, const std::string& value) {
         options.showAddress = value;
         return std::string();
     }},
};

// Matches the full name only, so abbreviations such as "--term" are unknown. The pointer leads
// into the static table and stays valid.
const OptionRule* findRule(std::string_view name) {
    for (const OptionRule& rule : optionRules) {
        if (rule.name == name)
            return &rule;
    }
    return nullptr;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            // The end of the options, as everywhere; the game takes no other arguments.
            if (i + 1 < arguments.size())
                result.error = "unexpected argument '" + arguments[i + 1] + "'";
            // Leaves the loop rather than the function, so the options read before "--" still get
            // the combination check when nothing follows it.
            break;
        }
        // Searching backwards from position 0 can match only there, which makes this a test for
        // the prefix.
        if (argument.rfind("--", 0) != 0) {
            // A lone "-" counts as an argument, "-x" as an unknown option.
            const bool option = argument.size() > 1 && argument[0] == '-';
            result.error = (option ? "unknown option '" : "unexpected argument '") + argument + "'";
            return result;
        }
        const std::size_t equals = argument.find('=');
        // The "--" prefix puts any '=' at index 2 or later, so the subtraction cannot wrap below
        // zero. Without '=' the count is npos - 2, still huge, and substr stops at the end:
        // "--speed=2" and "--speed" both give "speed".
        const std::string name = argument.substr(2, equals - 2);
        const OptionRule* rule = findRule(name);
        if (rule == nullptr) {
            result.error = "unknown option '--" + name + "'";
            return result;
        }
        std::string value;
        if (rule->valueName.empty()) {
            if (equals != std::string::npos) {
                result.error = "option '--" + name + "' takes no value";
                return result;
            }
        } else if (equals != std::string::npos) {
            // Splits at the first '=', so a value may hold more of them: "--record=a=b" gives
            // "a=b". "--record=" gives an empty value, not a missing one.
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, so "--record --play" records to a
            // file named "--play". Advancing i keeps it from being read again as an option.
            value = arguments[++i];
        } else {
            result.error = "option '--" + name + "' needs a value " + std::string(rule->valueName);
            return result;
        }
        // Each rule returns an empty text on success, so error is empty again whenever the loop
        // goes on.
        result.error = rule->apply(result.options, value);
        if (!result.error.empty())
            return result;
    }
    // --help and --version skip the check, so "--help --speed 2" still shows the help; errors
    // found in the loop above are reported even then.
    if (result.error.empty() && !result.options.help && !result.options.version)
        result.error = checkCombination(result.options);
    return result;
}

bool setFlashPaceAsked(const Options& options, const char* variable, std::string& whyNot) {
    // A null pointer, as getenv gives for an unset variable, is treated like an empty value.
    const std::string_view value = variable ? variable : "";
    // With --calm the variable is not judged at all, so even a value that would otherwise be
    // refused does no harm.
    if (!options.calm && !value.empty() && value != "0" && value != "1") {
        whyNot = std::string(calmVariable) + " must be 1 or 0";
        return false;
    }
    setFlashPace(options.calm || value == "1" ? FlashPace::calm : FlashPace::usual);
    return true;
}

// The number goes after the whole path, extension included: game 3 of "show.txt" is "show.txt-3".
std::string recordingPathOf(const std::string& path, int game) {
    return game <= 1 ? path : path + "-" + std::to_string(game);
}

std::string usageText() {
    std::string text =
        "usage: warenwette [OPTION]...\n"
        "Plays WARENWETTE, the price-guessing quiz, in a window or in the terminal: a window\n"
        "when a display can be opened, else the terminal it was started from.\n\n";
    for (const OptionRule& rule : optionRules) {
        std::string left = "  --" + std::string(rule.name);
        if (!rule.valueName.empty())
            left += " " + std::string(rule.valueName);
        // Help lines start at column 19, or two spaces after a longer left part: "  --help" is 8
        // characters and is padded to 19, "  --terminal-graphics MODE" is 26 and grows to 28.
        left.resize(std::max<std::size_t>(left.size() + 2, 19), ' ');
        text += left + std::string(rule.help) + "\n";
    }
    text +=
        "\nExit status: 0 when the game ends, 1 when it cannot start or fails, 2 for a command\n"
        "line that cannot be used.\n";
    return text;
}

std::string versionText() {
    return std::string("warenwette ") + WARENWETTE_VERSION + "\n";
}

// Ends the line itself, so the error passed in should carry no newline.
std::string usageErrorLine(const std::string& error) {
    return "warenwette: " + error + " (see 'warenwette --help')\n";
}

}  // namespace ww
