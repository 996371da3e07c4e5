/*
 * Checks how terminal input becomes the game's key events, on two levels. The first two tests hand
 * single characters and curses key codes straight to characterKeyEvent and functionKeyEvent. The
 * others feed a KeyDecoder whole runs of input, because what an Esc means depends on what follows
 * it, and then read the events it has gathered. Expected events are built with the helpers
 * character and extended, so that the tables list only codes.
 */
#include "screen/terminal/terminal_keys.h"

#include <gtest/gtest.h>

// Must stand before curses.h: it keeps ncurses from defining its functions as macros too, whose
// short names (erase, clear, move) would rewrite C++ members of the same name.
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <string>
#include <vector>

namespace ww::terminal {
namespace {

KeyEvent character(std::uint8_t code) {
    return Key{characterKey(code)};
}
KeyEvent extended(std::uint8_t scanCode) {
    return Key{extendedKey(scanCode)};
}

TEST(TerminalKeys, TypedCharactersBecomeCodePage437) {
    struct Case {
        char32_t typed;
        std::optional<KeyEvent> expected;
    };
    // Three outcomes are kept apart: a key, a RefusedCharacter for a character the code page lacks
    // (the euro sign), and no event at all for 0. Delete (127) and backspace (8) both end as 8,
    // while 10 and 13 stay different. Byte 21 is expected as Ctrl+U, but the section sign as
    // typedCharacter(21).
    const Case cases[] = {
        {U'j', character(106)},
        {U'J', character(74)},
        {U'\u00e4', character(132)},
        {U'\u00fc', character(129)},
        {U'\u00df', character(225)},
        {U'\u00d6', character(153)},
        {U'\u263a', Key{typedCharacter(1)}},
        {U'\u00a7', Key{typedCharacter(21)}},
        {U'\u00b6', Key{typedCharacter(20)}},
        {U'\u2022', Key{typedCharacter(7)}},
        {21, Key{ctrlKey('U')}},
        {20, Key{ctrlKey('T')}},
        {U'\u2593', character(178)},
        {3, character(3)},
        {13, character(13)},
        {10, character(10)},
        {9, character(9)},
        {27, character(27)},
        {127, character(8)},
        {8, character(8)},
        {U'\u20ac', RefusedCharacter{}},
        {U'\u4e00', RefusedCharacter{}},
        {0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.typed));
        EXPECT_EQ(characterKeyEvent(c.typed), c.expected);
    }
}

TEST(TerminalKeys, CursesKeyCodesBecomeTheExtendedKeys) {
    // Stands in for key codes a terminal defines at run time. These lie above KEY_MAX, so the
    // entry cannot collide with a curses constant.
    const std::map<int, std::uint8_t> extra{{KEY_MAX + 1, scan::ctrlLeft}};
    struct Case {
        int code;
        std::optional<KeyEvent> expected;
    };
    // F13 and F24 are 11 keys apart but their scan codes 84 and 136 are 52 apart, so one offset
    // cannot serve the whole range. A code without a game key, such as KEY_MOUSE, gives no event.
    const Case cases[] = {
        {KEY_UP, extended(scan::up)},
        {KEY_DOWN, extended(scan::down)},
        {KEY_LEFT, extended(scan::left)},
        {KEY_RIGHT, extended(scan::right)},
        {KEY_HOME, extended(scan::home)},
        {KEY_END, extended(scan::end)},
        {KEY_IC, extended(scan::insert)},
        {KEY_DC, extended(scan::del)},
        {KEY_PPAGE, extended(scan::pageUp)},
        {KEY_NPAGE, extended(scan::pageDown)},
        {KEY_F(1), extended(scan::f1)},
        {KEY_F(10), extended(scan::f10)},
        {KEY_F(11), extended(scan::f11)},
        {KEY_F(12), extended(scan::f12)},
        {KEY_F(13), extended(84)},
        {KEY_F(24), extended(136)},
        {KEY_BACKSPACE, character(8)},
        {KEY_ENTER, character(13)},
        {KEY_MAX + 1, extended(scan::ctrlLeft)},
        {KEY_MOUSE, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(functionKeyEvent(c.code, extra), c.expected);
    }
}

// One input as ncurses hands it over: a character, a key code, or a pause.
struct Input {
    // Says how to read value: a code point, a curses key code, or nothing for a pause, where it
    // stays 0.
    enum Kind { character, keyCode, pause } kind;
    int value = 0;
};
Input ch(char32_t c) {
    return {Input::character, static_cast<int>(c)};
}
Input code(int keyCode) {
    return {Input::keyCode, keyCode};
}
const Input pause{Input::pause};

TEST(TerminalKeys, EscapeIsToldApartFromSequencesAndAlt) {
    struct Case {
        std::string name;
        std::vector<Input> inputs;
        std::vector<KeyEvent> expected;
    };
    // A pause settles a lone Esc as a key. Without one, the next input decides: a letter makes
    // Alt, a digit leaves both keys standing, and a key code drops the Esc. An unknown CSI
    // sequence is swallowed up to its final letter, here Z, so only the x after it comes through.
    const Case cases[] = {
        {"lone Esc", {ch(27), pause}, {character(27)}},
        {"Esc twice", {ch(27), ch(27), pause}, {character(27), character(27)}},
        {"Alt+A", {ch(27), ch('a'), pause}, {extended(scan::altA)}},
        {"Alt+Z shifted", {ch(27), ch('Z')}, {extended(scan::altZ)}},
        {"unknown CSI swallowed",
         {ch(27), ch('['), ch('1'), ch(';'), ch('9'), ch('Z'), ch('x')},
         {character('x')}},
        {"unknown SS3 swallowed", {ch(27), ch('O'), ch('P'), pause}, {}},
        {"cut-off sequence dropped", {ch(27), ch('['), pause, ch('y')}, {character('y')}},
        {"Esc then a digit", {ch(27), ch('1')}, {character(27), character('1')}},
        {"Esc before a known key", {ch(27), code(KEY_LEFT)}, {extended(scan::left)}},
        {"Esc between characters",
         {ch('a'), ch(27), pause, ch('b')},
         {character('a'), character(27), character('b')}},
        {"umlaut and a character it lacks",
         {ch(U'\u00e4'), ch(U'\u20ac')},
         {character(132), RefusedCharacter{}}},
        {"Ctrl+C is a key", {ch(3), pause}, {character(3)}},
        {"a typed section sign and the Ctrl+U byte",
         {ch(U'\u00a7'), ch(21)},
         {Key{typedCharacter(21)}, Key{ctrlKey('U')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new decoder for each case, so that an Esc left open by one cannot change the next.
        KeyDecoder decoder;
        for (const Input& input : c.inputs) {
            if (input.kind == Input::character)
                decoder.feedCharacter(static_cast<char32_t>(input.value));
            if (input.kind == Input::keyCode)
                decoder.feedFunctionKey(input.value);
            if (input.kind == Input::pause)
                decoder.feedPause();
        }
        const std::vector<KeyEvent> got(decoder.events().begin(), decoder.events().end());
        EXPECT_EQ(got, c.expected);
    }
}

// Without the reset, the A would complete the sequence Esc [ A instead of arriving as a typed
// letter.
TEST(TerminalKeys, ResetForgetsAHalfReadSequence) {
    KeyDecoder decoder;
    decoder.feedCharacter(27);
    decoder.feedCharacter('[');
    decoder.reset();
    decoder.feedCharacter('A');
    // An assertion that stops the test, since front() on an empty list is undefined.
    ASSERT_EQ(decoder.events().size(), 1u);
    EXPECT_EQ(decoder.events().front(), character('A'));
}

}  // namespace
}  // namespace ww::terminal
