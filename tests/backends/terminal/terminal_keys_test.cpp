/*
 * Checks how typed characters and curses key codes become the game's key events. Single values go
 * straight through characterKeyEvent and functionKeyEvent; whole runs of input go through a
 * KeyDecoder, which has to remember where it stands between one input and the next. The runs are
 * lists of Input values put together by small helpers, and decode feeds them in order and collects
 * the events. Time is played by the pause and silence inputs, so no test waits. Each run needs a
 * decoder of its own, as a half-read sequence would swallow the start of the next one.
 */
#include "backends/terminal/terminal_keys.h"

#include <gtest/gtest.h>

// Has to come before curses.h, which otherwise defines many of its functions as macros too, and
// their short common names would replace the same names in C++ code.
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ww::terminal {
namespace {

// The expected event for a plain code page 437 character; extended below does the same for a key
// known by its scan code.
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
    // Signs whose code page 437 place is a control code come as typedCharacter, so a typed section
    // sign (21) stays apart from Ctrl+U, which is byte 21 as well. Both 127 and 8 are the
    // backspace character 8, while 10 and 13 stay two different keys. A character the code page
    // lacks is a RefusedCharacter, not silence; only 0 gives no event.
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
    // No curses constant stands for a code above KEY_MAX, so this map alone gives it a meaning,
    // here Ctrl+Left.
    const std::map<int, std::uint8_t> extra{{KEY_MAX + 1, scan::ctrlLeft}};
    struct Case {
        int code;
        std::optional<KeyEvent> expected;
    };
    // The scan codes from F13 on are not one unbroken run: F13 is 84, but F24 is 136 and not 84 +
    // 11 = 95. A key code without a counterpart, like KEY_MOUSE, gives no event.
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

// One input as ncurses hands it over: a character, a key code, a pause or a long silence.
struct Input {
    // A pause settles a lone Esc as the Esc key but leaves a begun sequence open; a silence gives
    // that sequence up. Neither uses the value.
    enum Kind { character, keyCode, pause, silence } kind;
    int value = 0;
};
// Each character of the text, one at a time.
std::vector<Input> chars(std::u32string_view text) {
    std::vector<Input> inputs;
    for (char32_t c : text)
        inputs.push_back({Input::character, static_cast<int>(c)});
    return inputs;
}
// The inputs one after another.
std::vector<Input> then(std::initializer_list<std::vector<Input>> parts) {
    std::vector<Input> inputs;
    for (const auto& part : parts)
        inputs.insert(inputs.end(), part.begin(), part.end());
    return inputs;
}
Input ch(char32_t c) {
    return {Input::character, static_cast<int>(c)};
}
Input code(int keyCode) {
    return {Input::keyCode, keyCode};
}
const Input pause{Input::pause};
const Input silence{Input::silence};

// The events of the inputs, in order.
std::vector<KeyEvent> decode(KeyDecoder& decoder, const std::vector<Input>& inputs) {
    // Adds no pause of its own at the end, so a list that ends in a lone Esc has to bring one, or
    // the Esc is still undecided.
    for (const Input& input : inputs) {
        if (input.kind == Input::character)
            decoder.feedCharacter(static_cast<char32_t>(input.value));
        if (input.kind == Input::keyCode)
            decoder.feedFunctionKey(input.value);
        if (input.kind == Input::pause)
            decoder.feedPause();
        if (input.kind == Input::silence)
            decoder.feedSilence();
    }
    return {decoder.events().begin(), decoder.events().end()};
}

TEST(TerminalKeys, EscapeIsToldApartFromSequencesAndAlt) {
    struct Case {
        std::string name;
        std::vector<Input> inputs;
        std::vector<KeyEvent> expected;
    };
    // Esc followed by [ or O opens a sequence that is swallowed up to its final character: in ESC
    // [ 1 ; 9 Z the Z closes it and the x after it is typed. Esc with a letter is Alt and needs no
    // pause, in either case of the letter. A digit has no such key, so Esc and the digit both
    // come, whereas a key code right after Esc drops the Esc.
    const Case cases[] = {
        {"lone Esc", {ch(27), pause}, {character(27)}},
        {"Esc twice", {ch(27), ch(27), pause}, {character(27), character(27)}},
        {"Alt+A", {ch(27), ch('a'), pause}, {extended(scan::altA)}},
        {"Alt+Z shifted", {ch(27), ch('Z')}, {extended(scan::altZ)}},
        {"unknown CSI swallowed",
         {ch(27), ch('['), ch('1'), ch(';'), ch('9'), ch('Z'), ch('x')},
         {character('x')}},
        {"unknown SS3 swallowed", {ch(27), ch('O'), ch('P'), pause}, {}},
        {"cut-off sequence dropped after silence",
         {ch(27), ch('['), silence, ch('y')},
         {character('y')}},
        {"a sequence goes on over a pause",
         {ch(27), ch('['), pause, ch('y'), ch('z')},
         {character('z')}},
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
        KeyDecoder decoder;
        EXPECT_EQ(decode(decoder, c.inputs), c.expected);
    }
}

// Answers to the start-up queries that come after it has ended, whole or in pieces, never type
// anything; the keys around them still do.
TEST(TerminalKeys, LateAnswersAreDropped) {
    struct Case {
        std::string name;
        std::vector<Input> inputs;
        std::vector<KeyEvent> expected;
    };
    const Case cases[] = {
        {"kitty's answer", chars(U"\x1b_Gi=31;OK\x1b\\x"), {character('x')}},
        {"kitty's answer ended by BEL", chars(U"\x1b_Gi=31;OK\ax"), {character('x')}},
        {"kitty's answer in pieces",
         then({chars(U"\x1b_G"),
               {pause},
               chars(U"i=31"),
               {pause},
               chars(U";OK\x1b"),
               {pause},
               chars(U"\\x")}),
         {character('x')}},
        {"a device control string",
         chars(U"a\x1bP>|XTerm(379)\x1b\\b"),
         {character('a'), character('b')}},
        {"an operating system command", chars(U"\x1b]11;rgb:0000/0000/0000\ax"), {character('x')}},
        {"a privacy message", chars(U"\x1b^secret\x1b\\x"), {character('x')}},
        {"device attributes in pieces",
         then({chars(U"\x1b["), {pause}, chars(U"?62;"), {pause}, chars(U"4c"), chars(U"x")}),
         {character('x')}},
        {"the cell size", chars(U"\x1b[6;20;10tx"), {CellSizeAnswer{10, 20}, character('x')}},
        {"the cell size in pieces",
         then({chars(U"\x1b[6;1"), {pause}, chars(U"5;9t")}),
         {CellSizeAnswer{9, 15}}},
        {"a cell size with a number too long", chars(U"\x1b[6;99999;10t"), {CellSizeAnswer{10, 0}}},
        {"a cell size without its width", chars(U"\x1b[6;20;t"), {CellSizeAnswer{0, 20}}},
        {"a cell size with a sign", chars(U"\x1b[6;-20;10t"), {}},
        {"only two numbers", chars(U"\x1b[6;20tx"), {character('x')}},
        {"the window size in pixels", chars(U"\x1b[4;480;800t"), {}},
        {"parameters beyond the bound", chars(U"\x1b[6;20;10;0000000000000000000000000000t"), {}},
        {"a private marker", chars(U"\x1b[?6;20;10t"), {}},
        {"a megabyte string",
         then({chars(U"\x1b_G"), chars(std::u32string(1 << 20, U'A')), chars(U"\x1b\\x")}),
         {character('x')}},
        {"Esc in a string begins a sequence", chars(U"\x1b_G\x1b[?62cx"), {character('x')}},
        {"a control character ends a string", chars(U"\x1bPab\r"), {character('\r')}},
        {"silence ends a string",
         then({chars(U"\x1b_Gi=3"), {silence}, chars(U"x")}),
         {character('x')}},
        {"Alt+P in lower case is still Alt+P", chars(U"\x1bp"), {extended(altLetterScan('P'))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder;
        // The added pause settles an Esc left at the end. After it no sequence may be open, since
        // an open one would eat the next key the player types.
        EXPECT_EQ(decode(decoder, then({c.inputs, {pause}})), c.expected);
        EXPECT_FALSE(decoder.inSequence());
    }
}

}  // namespace
}  // namespace ww::terminal
