#pragma once
// Which terminal the game plays on: the locale's character set, the terminfo entry and how the
// picture is shown, all settled before the terminal is taken.

#include <optional>
#include <string>
#include <string_view>

#include "backends/terminal/terminal_graphics.h"

namespace ww::terminal {

/// What a session is started with.
struct TerminalChoice {
    std::string term;  // the terminfo entry
    bool unicode;      // UTF-8; otherwise the locale's 8-bit set, without block characters
    GraphicsChoice graphics;
};

/// The choice for the terminal of standard input and output (setting LC_CTYPE from the
/// environment), or nothing with the reason in whyNot.
std::optional<TerminalChoice> chooseTerminal(std::optional<GraphicsChoice> asked,
                                             std::string& whyNot);

/// What a locale's character set (nl_langinfo's CODESET) is.
enum class Codeset { utf8, ascii, eightBit };
/// The kind of this CODESET name; a missing name is ASCII, as in the C locale.
Codeset codesetKind(const char* codeset);

/// The graphics asked for, else the variable's value when it is set and not empty, else
/// automatic; nothing when the variable names no choice.
std::optional<GraphicsChoice> graphicsChoiceFrom(std::optional<GraphicsChoice> asked,
                                                 const char* variable);

/// The terminfo entry that describes this terminal with its direct colours, when COLORTERM
/// (colourTerm, null when unset) says it has them and the entry it names does not use them;
/// empty otherwise.
std::string directColourVariant(std::string_view term, const char* colourTerm);

/// Whether the locale's character set has this character.
bool localeHas(char32_t character);

}  // namespace ww::terminal
