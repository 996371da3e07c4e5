/*
 * Checks what parseCommandLine makes of argument lists, good and bad, and follows one choice, the
 * flash pace, from the arguments to the holds of a game played without a display. Most tests walk
 * a table: each row's arguments are parsed, and the options or the error text compared with what
 * the row expects, with the arguments printed on a mismatch. The calm tests go on to
 * setFlashPaceAsked, which weighs the parsed options against a variable's value handed in as a
 * plain string, so the process's environment need not be changed. The pace is state outside the
 * platform and outlasts one game.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "backends/headless/headless_platform.h"
#include "game/game_state.h"
#include "runtime/screen.h"
#include "tests/support/keys.h"

namespace ww {
namespace {

// The expected options are a whole Options, not just the fields an argument names, so an argument
// that also disturbs another field fails its row.
struct GoodCase {
    std::vector<std::string> arguments;
    Options expected;
};

// Starts from the defaults and applies one change, so a row states only what differs from them.
// The parameter is a plain function pointer: a lambda passed here must capture nothing.
Options with(void (*change)(Options&)) {
    Options options;
    change(options);
    return options;
}

// Compares field by field with EXPECT, which carries on after a mismatch, so one run reports every
// field that differs. A field added to Options needs its own line here, or the good cases will not
// notice a wrong value in it.
void expectSame(const Options& got, const Options& want, const std::string& line) {
    EXPECT_EQ(got.help, want.help) << line;
    EXPECT_EQ(got.version, want.version) << line;
    EXPECT_EQ(got.place, want.place) << line;
    EXPECT_EQ(got.fullscreen, want.fullscreen) << line;
    EXPECT_EQ(got.recordPath, want.recordPath) << line;
    EXPECT_EQ(got.playPath, want.playPath) << line;
    EXPECT_EQ(got.speed, want.speed) << line;
    EXPECT_EQ(got.terminalGraphics, want.terminalGraphics) << line;
    EXPECT_EQ(got.calm, want.calm) << line;
    EXPECT_EQ(got.integerScale, want.integerScale) << line;
    EXPECT_EQ(got.show, want.show) << line;
    EXPECT_EQ(got.showPort, want.showPort) << line;
    EXPECT_EQ(got.showAddress, want.showAddress) << line;
}

// Brackets keep the argument boundaries visible: {"--play", "g"} becomes "[--play][g]", where a
// value with spaces or an empty one would otherwise be lost. No arguments give an empty string.
std::string joined(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments)
        line += "[" + argument + "]";
    return line;
}

TEST(CommandLine, ReadsEveryOption) {
    // The rows also hold that a value may follow as its own argument or after "=", that options
    // come in any order, that repeating --window is harmless and that a closing "--" adds nothing.
    const GoodCase cases[] = {
        {{}, Options{}},
        {{"--help"}, with([](Options& o) { o.help = true; })},
        {{"--version"}, with([](Options& o) { o.version = true; })},
        // --help wins over what else is there, even a combination that makes no sense.
        {{"--record", "a", "--play", "b", "--help"}, with([](Options& o) {
             // Help does not empty the rest: both paths are still expected in the options, and
             // only the complaint about the pair is absent.
             o.help = true;
             o.recordPath = "a";
             o.playPath = "b";
         })},
        {{"--window"}, with([](Options& o) { o.place = PlayPlace::window; })},
        {{"--terminal"}, with([](Options& o) { o.place = PlayPlace::terminal; })},
        {{"--terminal", "--"}, with([](Options& o) { o.place = PlayPlace::terminal; })},
        {{"--window", "--window"}, with([](Options& o) { o.place = PlayPlace::window; })},
        {{"--fullscreen"}, with([](Options& o) { o.fullscreen = true; })},
        {{"--window", "--fullscreen"}, with([](Options& o) {
             o.place = PlayPlace::window;
             o.fullscreen = true;
         })},
        {{"--record", "game.txt"}, with([](Options& o) { o.recordPath = "game.txt"; })},
        {{"--record=game.txt"}, with([](Options& o) { o.recordPath = "game.txt"; })},
        // A value is taken as it is, even one that looks like an option.
        {{"--record", "--help"}, with([](Options& o) { o.recordPath = "--help"; })},
        {{"--record", "-"}, with([](Options& o) { o.recordPath = "-"; })},
        {{"--play", "game.txt"}, with([](Options& o) { o.playPath = "game.txt"; })},
        {{"--play", "g", "--speed", "4"}, with([](Options& o) {
             o.playPath = "g";
             o.speed = 4;
         })},
        {{"--speed=1.5", "--play=g", "--terminal"}, with([](Options& o) {
             o.playPath = "g";
             // A fraction is allowed. 1.5 is exact in binary, so the plain equality in expectSame
             // holds for it.
             o.speed = 1.5;
             o.place = PlayPlace::terminal;
         })},
        {{"--play", "g", "--speed", "1"}, with([](Options& o) {
             o.playPath = "g";
             // The lowest speed accepted; the refusals below include 0.5 and 0.
             o.speed = 1;
         })},
        {{"--terminal-graphics", "pixels"},
         with([](Options& o) { o.terminalGraphics = terminal::GraphicsChoice::pixels; })},
        {{"--terminal", "--terminal-graphics=text"}, with([](Options& o) {
             o.place = PlayPlace::terminal;
             o.terminalGraphics = terminal::GraphicsChoice::text;
         })},
        {{"--calm", "--terminal"}, with([](Options& o) {
             o.calm = true;
             o.place = PlayPlace::terminal;
         })},
        {{"--integer-scale", "--window"}, with([](Options& o) {
             o.integerScale = true;
             o.place = PlayPlace::window;
         })},
        {{"--show"}, with([](Options& o) { o.show = true; })},
        {{"--show", "--show-port", "0", "--show-address", "127.0.0.1"}, with([](Options& o) {
             o.show = true;
             // Zero is a valid port here, since the show's server takes it as a request for a free
             // one.
             o.showPort = 0;
             o.showAddress = "127.0.0.1";
         })},
        {{"--show-port=65535", "--record", "g", "--show", "--terminal"}, with([](Options& o) {
             o.show = true;
             // The highest port there is, with 65536 refused below. The row also shows that a show
             // may be recorded, while --show with --play is an error.
             o.showPort = 65535;
             o.recordPath = "g";
             o.place = PlayPlace::terminal;
         })},
    };
    for (const GoodCase& c : cases) {
        // The list holds the arguments alone, without the program's name: the empty list is the
        // first row and gives the defaults.
        const CommandLine got = parseCommandLine(c.arguments);
        EXPECT_EQ(got.error, "") << joined(c.arguments);
        expectSame(got.options, c.expected, joined(c.arguments));
    }
}

TEST(CommandLine, NamesWhatItCannotUse) {
    // Whole messages are compared, so a change of wording must be made here too. Numbers must be
    // written plainly: "1e3", "inf" and "2." are refused, and so is "0000080", though it would
    // read as port 80. The 400 nines are all digits but exceed the largest double, about 1.8e308.
    // After "--" even "--help" is a stray argument, and "--frob=1" is reported without its value.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--frob=1"}, "unknown option '--frob'"},
        {{"-h"}, "unknown option '-h'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--", "--help"}, "unexpected argument '--help'"},
        {{"game.txt"}, "unexpected argument 'game.txt'"},
        {{"--hel"}, "unknown option '--hel'"},
        {{"--help=yes"}, "option '--help' takes no value"},
        {{"--record"}, "option '--record' needs a value FILE"},
        {{"--play"}, "option '--play' needs a value FILE"},
        {{"--play", "g", "--speed"}, "option '--speed' needs a value N"},
        {{"--play", "g", "--speed", "0.5"}, "--speed needs a number of at least 1, not '0.5'"},
        {{"--play", "g", "--speed", "0"}, "--speed needs a number of at least 1, not '0'"},
        {{"--play", "g", "--speed", "-2"}, "--speed needs a number of at least 1, not '-2'"},
        {{"--play", "g", "--speed", "2x"}, "--speed needs a number of at least 1, not '2x'"},
        {{"--play", "g", "--speed", "1e3"}, "--speed needs a number of at least 1, not '1e3'"},
        {{"--play", "g", "--speed", "inf"}, "--speed needs a number of at least 1, not 'inf'"},
        {{"--play", "g", "--speed", "2."}, "--speed needs a number of at least 1, not '2.'"},
        {{"--play", "g", "--speed", std::string(400, '9')},
         "--speed needs a number of at least 1, not '" + std::string(400, '9') + "'"},
        {{"--play", "g", "--speed="}, "--speed needs a number of at least 1, not ''"},
        {{"--speed", "2"}, "--speed needs --play"},
        {{"--window", "--terminal"}, "--window and --terminal cannot both be given"},
        {{"--terminal", "--window"}, "--window and --terminal cannot both be given"},
        {{"--terminal", "--fullscreen"}, "--fullscreen needs the window, not --terminal"},
        {{"--record", "a", "--play", "b"}, "--record and --play cannot both be given"},
        {{"--terminal-graphics=sixel"},
         "--terminal-graphics needs auto, pixels, blocks or text, not 'sixel'"},
        {{"--window", "--terminal-graphics", "auto"},
         "--terminal-graphics needs the terminal, not --window"},
        {{"--terminal", "--integer-scale"}, "--integer-scale needs the window, not --terminal"},
        {{"--calm=1"}, "option '--calm' takes no value"},
        {{"--show-port", "8000"}, "--show-port needs --show"},
        {{"--show-address", "::1"}, "--show-address needs --show"},
        {{"--show", "--play", "g"}, "--show and --play cannot both be given"},
        {{"--show", "--show-port", "65536"},
         "--show-port needs a port number from 0 to 65535, not '65536'"},
        {{"--show", "--show-port", "-1"},
         "--show-port needs a port number from 0 to 65535, not '-1'"},
        {{"--show", "--show-port", "80a"},
         "--show-port needs a port number from 0 to 65535, not '80a'"},
        {{"--show", "--show-port="}, "--show-port needs a port number from 0 to 65535, not ''"},
        {{"--show", "--show-port", "0000080"},
         "--show-port needs a port number from 0 to 65535, not '0000080'"},
    };
    for (const auto& [arguments, error] : cases)
        EXPECT_EQ(parseCommandLine(arguments).error, error) << joined(arguments);
}

TEST(CommandLine, HelpNamesEveryOptionAndTheErrorLinePointsToIt) {
    const std::string help = usageText();
    for (const char* option :
         {"--help", "--version", "--window", "--terminal", "--fullscreen", "--record FILE",
          "--play FILE", "--speed N", "--terminal-graphics MODE", "--calm", "--integer-scale",
          "--show", "--show-port N", "--show-address ADDR"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // The finished line carries the program's name in front and its own newline, so whoever prints
    // it adds neither.
    EXPECT_EQ(usageErrorLine("unknown option '--x'"),
              "warenwette: unknown option '--x' (see 'warenwette --help')\n");
}

// The holds of every flash of a whole game (examples/whole-game.txt, three spins) played after
// the pace was set from these options and this value of WARENWETTE_CALM.
std::vector<std::chrono::milliseconds> flashHolds(const std::vector<std::string>& arguments,
                                                  const char* variable) {
    const CommandLine commandLine = parseCommandLine(arguments);
    std::string whyNot;
    // A null variable stands for one that is not set. A refusal fails the test here, but the game
    // is still played.
    EXPECT_TRUE(setFlashPaceAsked(commandLine.options, variable, whyNot)) << whyNot;
    const char* sourceDir = std::getenv("WARENWETTE_SOURCE_DIR");
    // Without the variable for the source directory the script is looked for from the current
    // directory, so the test must then run in the source root.
    std::ifstream file(std::string(sourceDir ? sourceDir : ".") + "/examples/whole-game.txt");
    std::stringstream script;
    script << file.rdbuf();
    HeadlessPlatform platform(testing::typed(script.str()), {4320000, 4326000, 5000025});
    EXPECT_EQ(runProgram(platform), 0);
    // Puts the pace back before the next case or test, which would otherwise start with a calm one
    // left over. The holds were recorded during the game and are not affected.
    setFlashPace(FlashPace::usual);
    return platform.holds();
}

// --calm, else WARENWETTE_CALM=1, holds each of the 60 flashes 350 ms; without either, or with
// the variable 0 or empty, they keep the usual 60 ms.
TEST(CommandLine, CalmFlashesByTheOptionOrTheVariable) {
    struct CalmCase {
        std::vector<std::string> arguments;
        const char* variable;
        int holdMilliseconds;
    };
    // The last row pairs --calm with "yes", a value refused on its own in the next test: once the
    // option is given, the variable no longer matters.
    const CalmCase cases[] = {
        {{}, nullptr, 60},
        {{}, "", 60},
        {{}, "0", 60},
        {{}, "1", 350},
        {{"--calm"}, nullptr, 350},
        {{"--calm"}, "0", 350},
        {{"--calm"}, "yes", 350},
    };
    for (const CalmCase& c : cases) {
        // Appending a null pointer to a string is undefined, so an unset variable gets a word of
        // its own, which also tells it apart from an empty one.
        const std::string name = joined(c.arguments) + (c.variable ? c.variable : "unset");
        // The parentheses build 60 equal holds, where braces would list elements. Comparing the
        // whole vector checks the count too: a missing flash, or a hold that belongs to no flash,
        // fails as surely as a wrong length.
        EXPECT_EQ(flashHolds(c.arguments, c.variable),
                  std::vector(60, std::chrono::milliseconds(c.holdMilliseconds)))
            << name;
    }
}

// Any other value of the variable is refused with the reason.
TEST(CommandLine, AnOddValueOfTheCalmVariableIsRefused) {
    // "10" and " 1" show that the whole value must match: neither a leading 1 nor a 1 after a
    // space is enough.
    for (const char* value : {"yes", "10", " 1"}) {
        // Fresh for each value, so a reason left from the one before cannot satisfy the check.
        std::string whyNot;
        EXPECT_FALSE(setFlashPaceAsked(Options{}, value, whyNot)) << value;
        EXPECT_EQ(whyNot, "WARENWETTE_CALM must be 1 or 0") << value;
    }
}

}  // namespace
}  // namespace ww
