// The choices made before the terminal is taken: the locale's character set, the graphics asked
// for, and the terminfo entry with direct colours.

#include "backends/terminal/terminal_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ww::terminal {
namespace {

// A null codeset counts as plain ASCII, as does ANSI_X3.4-1968, the name glibc gives the character
// set of the C locale. UTF-8 is known with and without its hyphen. A codeset that is neither, here
// two of the ISO 8859 family, is eightBit.
TEST(TerminalChoice, CodesetKinds) {
    struct Row {
        const char* codeset;
        Codeset kind;
    };
    const std::vector<Row> rows{
        {nullptr, Codeset::ascii},
        {"ANSI_X3.4-1968", Codeset::ascii},
        {"ASCII", Codeset::ascii},
        {"UTF-8", Codeset::utf8},
        {"utf8", Codeset::utf8},
        {"ISO-8859-1", Codeset::eightBit},
        {"ISO-8859-15", Codeset::eightBit},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.codeset == nullptr ? "null" : row.codeset);
        EXPECT_EQ(codesetKind(row.codeset), row.kind);
    }
}

TEST(TerminalChoice, GraphicsAskedOverTheVariable) {
    struct Row {
        std::optional<GraphicsChoice> asked;
        const char* variable;
        std::optional<GraphicsChoice> chosen;
    };
    // An empty variable counts as an unset one and gives automatic, but an unknown word such as
    // "sixel" gives no choice at all, so the caller can tell the two apart. An asked choice wins
    // before the variable is judged: blocks stays blocks even beside "nonsense".
    const std::vector<Row> rows{
        {std::nullopt, nullptr, GraphicsChoice::automatic},
        {std::nullopt, "", GraphicsChoice::automatic},
        {std::nullopt, "text", GraphicsChoice::text},
        {std::nullopt, "pixels", GraphicsChoice::pixels},
        {std::nullopt, "sixel", std::nullopt},
        {GraphicsChoice::blocks, "text", GraphicsChoice::blocks},
        {GraphicsChoice::blocks, "nonsense", GraphicsChoice::blocks},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.variable == nullptr ? "null" : row.variable);
        EXPECT_EQ(graphicsChoiceFrom(row.asked, row.variable), row.chosen);
    }
}

TEST(TerminalChoice, DirectColourEntry) {
    struct Row {
        const char* term;
        const char* colourTerm;
        std::string variant;
    };
    // The -256color ending is replaced by -direct, and a name without it, like xterm, just gains
    // -direct. An empty result means there is no variant to try: the entry is direct already, or
    // the second value is neither truecolor nor 24bit.
    const std::vector<Row> rows{
        {"xterm-256color", "truecolor", "xterm-direct"},
        {"xterm-256color", "24bit", "xterm-direct"},
        {"tmux-256color", "truecolor", "tmux-direct"},
        {"xterm", "truecolor", "xterm-direct"},
        {"xterm-direct", "truecolor", ""},
        {"xterm-256color", nullptr, ""},
        {"xterm-256color", "yes", ""},
    };
    for (const Row& row : rows) {
        // A null colourTerm must become a word here, as appending a null pointer to a std::string
        // is undefined.
        SCOPED_TRACE(std::string(row.term) + " " + (row.colourTerm ? row.colourTerm : "unset"));
        EXPECT_EQ(directColourVariant(row.term, row.colourTerm), row.variant);
    }
}

}  // namespace
}  // namespace ww::terminal
