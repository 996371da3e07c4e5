/*
 * Decides whether the game can play on the terminal it was started from, and with which settings.
 * chooseTerminal checks the graphics setting, the standard streams, the locale and the terminal
 * type in turn, and stops at the first failure with a reason in whyNot. The order matters: the
 * character set can only be read once the locale is set, and that locale stays in force for the
 * whole process. Terminfo entries are loaded just long enough to query them.
 */
#include "backends/terminal/terminal_choice.h"

#include <langinfo.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "backends/terminal/terminal_session.h"

// Last: term.h defines its capability names (lines, columns, ...) as macros.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace ww::terminal {

namespace {

constexpr const char* graphicsVariable = "WARENWETTE_TERMINAL_GRAPHICS";

Codeset localeCodeset() {
    // Answers for the current LC_CTYPE, so setlocale must have run before.
    return codesetKind(nl_langinfo(CODESET));
}

// Whether a terminfo entry exists and can place the cursor, read without taking the terminal.
bool usableEntry(const std::string& name, std::string& whyNot) {
    int error = 0;
    // With an error pointer given, setupterm returns a failure instead of printing a message and
    // exiting the program.
    if (setupterm(name.c_str(), STDOUT_FILENO, &error) != OK) {
        whyNot = "the terminal type \"" + name + "\" is unknown";
        return false;
    }
    const bool canPlace = stringCapability("cup") != nullptr;
    // Frees the entry that setupterm loaded, so it must follow the last capability lookup.
    del_curterm(cur_term);
    if (!canPlace)
        whyNot = "the terminal \"" + name + "\" cannot place the cursor";
    return canPlace;
}

int colourCount(const std::string& name) {
    int error = 0;
    // An unknown entry counts as 0 colours and a missing capability is negative; either way the
    // caller's test for 0x1000000 fails.
    if (setupterm(name.c_str(), STDOUT_FILENO, &error) != OK)
        return 0;
    const int colours = tigetnum(const_cast<char*>("colors"));
    del_curterm(cur_term);
    return colours;
}

}  // namespace

Codeset codesetKind(const char* codeset) {
    if (codeset == nullptr || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
        std::strcmp(codeset, "ASCII") == 0) {
        return Codeset::ascii;
    }
    if (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)
        return Codeset::utf8;
    return Codeset::eightBit;
}

std::optional<GraphicsChoice> graphicsChoiceFrom(std::optional<GraphicsChoice> asked,
                                                 const char* variable) {
    if (asked)
        return asked;
    if (variable == nullptr || *variable == '\0')
        return GraphicsChoice::automatic;
    // An unknown word gives an empty result, which chooseTerminal reports as an error rather than
    // falling back to automatic.
    return parseGraphicsChoice(variable);
}

std::string directColourVariant(std::string_view term, const char* colourTerm) {
    if (colourTerm == nullptr ||
        (std::strcmp(colourTerm, "truecolor") != 0 && std::strcmp(colourTerm, "24bit") != 0)) {
        return {};
    }
    if (term.find("direct") != std::string_view::npos)
        return {};
    std::string base(term);
    // Cuts from the suffix to the end of the name: "xterm-256color" becomes "xterm-direct". Only
    // the name is built here; whether such an entry exists is for the caller to find out.
    if (auto dash = base.find("-256color"); dash != std::string::npos)
        base.erase(dash);
    return base + "-direct";
}

bool localeHas(char32_t character) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    // wcrtomb returns -1 for a character that the current locale's character set cannot express.
    return std::wcrtomb(bytes, static_cast<wchar_t>(character), &state) != static_cast<size_t>(-1);
}

std::optional<TerminalChoice> chooseTerminal(std::optional<GraphicsChoice> asked,
                                             std::string& whyNot) {
    const std::optional<GraphicsChoice> graphics =
        graphicsChoiceFrom(asked, std::getenv(graphicsVariable));
    if (!graphics) {
        whyNot = std::string(graphicsVariable) + " must be auto, pixels, blocks or text";
        return std::nullopt;
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        whyNot = "standard input and output are not a terminal";
        return std::nullopt;
    }
    // Only the character type: numbers must not take on a decimal comma. A locale with an 8-bit
    // character set (ISO 8859) is the terminal's: its characters go in and out. Under C or POSIX
    // most terminals still show UTF-8.
    std::setlocale(LC_CTYPE, "");
    // The fallback is tried only when the user's locale is plain ASCII, so a working 8-bit or
    // UTF-8 locale is left alone.
    if (localeCodeset() == Codeset::ascii && std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        whyNot = "no UTF-8 locale to show the game's characters";
        return std::nullopt;
    }
    // Asked again, because the fallback above may have changed the character set.
    const bool unicode = localeCodeset() == Codeset::utf8;
    const char* termVariable = std::getenv("TERM");
    if (termVariable == nullptr || *termVariable == '\0') {
        whyNot = "TERM is not set";
        return std::nullopt;
    }
    std::string term = termVariable;
    if (!usableEntry(term, whyNot))
        return std::nullopt;
    const std::string direct = directColourVariant(term, std::getenv("COLORTERM"));
    // The variant replaces the entry already found usable only if it really offers 24-bit colour;
    // otherwise the terminal's own name stays.
    if (!direct.empty() && colourCount(direct) >= 0x1000000)
        term = direct;
    return TerminalChoice{term, unicode, *graphics};
}

}  // namespace ww::terminal
