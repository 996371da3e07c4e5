// The window's key translation as a table: SDL's key presses and text events in, the game's
// keys out. No window is needed.

#include "backends/sdl/sdl_keys.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ww::sdl {
namespace {

// One event of a key press: the key going down, the text it types, or any other event.
struct Sent {
    // The enumerators share their names with the helper functions below, so they are always
    // written with Sent:: in front.
    enum Kind { down, text, other } kind;
    SDL_Keycode sym = SDLK_UNKNOWN;
    Uint16 mod = KMOD_NONE;
    const char* utf8 = "";
    // Set for the further key-down events a held key sends; the text and other kinds leave it
    // unread.
    bool repeat = false;
};
// Leaves utf8 and repeat at their defaults, so the event counts as a first press. The text such a
// press would type is a separate event and has to be listed in the row.
Sent down(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    return Sent{Sent::down, sym, mod};
}
// The empty text is a filler: the fields are set by position, and repeat comes after utf8.
Sent repeated(SDL_Keycode sym, Uint16 mod) {
    return Sent{Sent::down, sym, mod, "", true};
}
Sent text(const char* utf8) {
    return Sent{Sent::text, SDLK_UNKNOWN, KMOD_NONE, utf8};
}
// Carries no data, because the test answers it with settle() and reads nothing else from it.
const Sent other{Sent::other};

// The fields are given by position, so a row for one paste has to spell out the zeros before it,
// as in "{}, 0, 0, 1". A row that stops after its keys still asserts that nothing was refused,
// toggled or pasted.
struct Case {
    const char* name;
    std::vector<Sent> sent;
    std::vector<Key> keys;
    // Characters of the text events for which the translator has no key: the euro sign counts 1.
    int refused = 0;
    int fullscreen = 0;
    int pastes = 0;
};

// Takes the game's own character code, not Unicode: the umlaut sent as the two bytes C3 A4 is
// expected as code 132.
Key character(std::uint8_t code) {
    return characterKey(code);
}
Key extended(std::uint8_t scanCode) {
    return extendedKey(scanCode);
}

// German layout: "§" is Shift+3, "¶" AltGr+R; AltGr comes as the right Alt, as Mode, or as
// Ctrl+Alt.
const Case cases[] = {
    {"j", {down(SDLK_j), text("j")}, {character('j')}},
    {"J", {down(SDLK_j, KMOD_LSHIFT), text("J")}, {character('J')}},
    {"blank", {down(SDLK_SPACE), text(" ")}, {character(' ')}},
    {"umlauts",
     {text("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\x84\xC3\x96\xC3\x9C")},
     {character(132), character(148), character(129), character(225), character(142),
      character(153), character(154)}},
    {"section sign is typed", {down(SDLK_3, KMOD_LSHIFT), text("\xC2\xA7")}, {typedCharacter(21)}},
    {"pilcrow by AltGr is typed",
     {down(SDLK_r, KMOD_RALT), text("\xC2\xB6")},
     {typedCharacter(20)}},
    {"pilcrow by Mode is typed",
     {down(SDLK_r, KMOD_LALT | KMOD_MODE), text("\xC2\xB6")},
     {typedCharacter(20)}},
    {"pilcrow by Ctrl+Alt is typed",
     {down(SDLK_r, KMOD_LCTRL | KMOD_LALT), text("\xC2\xB6")},
     {typedCharacter(20)}},
    {"Ctrl+U is the chord", {down(SDLK_u, KMOD_LCTRL), text("u")}, {ctrlKey('U')}},
    {"Ctrl+T is the chord", {down(SDLK_t, KMOD_RCTRL)}, {ctrlKey('T')}},
    {"smiley text is typed", {text("\xE2\x98\xBA")}, {typedCharacter(1)}},
    {"euro has no code", {text("\xE2\x82\xAC")}, {}, 1},
    {"broken text", {text("a\xFF")}, {character('a')}, 1},
    {"Enter", {down(SDLK_RETURN)}, {character(keyCode::enter)}},
    {"keypad Enter", {down(SDLK_KP_ENTER)}, {character(keyCode::enter)}},
    {"Ctrl+Enter", {down(SDLK_RETURN, KMOD_LCTRL)}, {character(keyCode::ctrlEnter)}},
    {"Alt+Enter toggles fullscreen", {down(SDLK_RETURN, KMOD_LALT)}, {}, 0, 1},
    {"Alt+keypad Enter", {down(SDLK_KP_ENTER, KMOD_RALT)}, {}, 0, 1},
    {"Alt+Enter held toggles once",
     {down(SDLK_RETURN, KMOD_LALT), repeated(SDLK_RETURN, KMOD_LALT)},
     {},
     0,
     1},
    {"Backspace", {down(SDLK_BACKSPACE)}, {character(keyCode::backspace)}},
    {"Tab", {down(SDLK_TAB)}, {character(keyCode::tab)}},
    {"Esc", {down(SDLK_ESCAPE)}, {character(keyCode::escape)}},
    {"arrows",
     {down(SDLK_LEFT), down(SDLK_RIGHT), down(SDLK_UP), down(SDLK_DOWN)},
     {extended(scan::left), extended(scan::right), extended(scan::up), extended(scan::down)}},
    {"Home End PgUp PgDn Ins Del",
     {down(SDLK_HOME), down(SDLK_END), down(SDLK_PAGEUP), down(SDLK_PAGEDOWN), down(SDLK_INSERT),
      down(SDLK_DELETE)},
     {extended(scan::home), extended(scan::end), extended(scan::pageUp), extended(scan::pageDown),
      extended(scan::insert), extended(scan::del)}},
    {"Ctrl+Left Right End",
     {down(SDLK_LEFT, KMOD_LCTRL), down(SDLK_RIGHT, KMOD_RCTRL), down(SDLK_END, KMOD_LCTRL)},
     {extended(scan::ctrlLeft), extended(scan::ctrlRight), extended(scan::ctrlEnd)}},
    {"function keys",
     {down(SDLK_F1), down(SDLK_F10), down(SDLK_F11), down(SDLK_F12)},
     {extended(scan::f1), extended(scan::f10), extended(scan::f11), extended(scan::f12)}},
    {"Ctrl+letters",
     {down(SDLK_a, KMOD_LCTRL), down(SDLK_c, KMOD_LCTRL), down(SDLK_z, KMOD_RCTRL)},
     {ctrlKey('A'), ctrlKey('C'), ctrlKey('Z')}},
    {"Ctrl+letter typing a control text", {down(SDLK_k, KMOD_LCTRL), text("k")}, {ctrlKey('K')}},
    {"Alt+letter, its text dropped", {down(SDLK_q, KMOD_LALT), text("q")}, {extended(scan::altQ)}},
    {"AltGr types its character", {down(SDLK_q, KMOD_RALT), text("@")}, {character('@')}},
    {"Ctrl+Alt types its character",
     {down(SDLK_q, KMOD_LCTRL | KMOD_LALT), text("@")},
     {character('@')}},
    {"Ctrl+Break", {down(SDLK_PAUSE, KMOD_LCTRL)}, {ctrlBreakKey}},
    {"Pause alone", {down(SDLK_PAUSE)}, {}},
    {"keypad without Num Lock",
     {down(SDLK_KP_4), down(SDLK_KP_7), other},
     {extended(scan::left), extended(scan::home)}},
    {"keypad Ctrl+4", {down(SDLK_KP_4, KMOD_LCTRL), other}, {extended(scan::ctrlLeft)}},
    {"keypad key waits for its text", {down(SDLK_KP_4)}, {}},
    {"keypad with Num Lock", {down(SDLK_KP_4, KMOD_NUM), text("4")}, {character('4')}},
    {"keypad typing a digit",
     {down(SDLK_KP_4), text("4"), down(SDLK_KP_6), other},
     {character('4'), extended(scan::right)}},
    {"shift alone", {down(SDLK_LSHIFT, KMOD_LSHIFT)}, {}},
    {"Ctrl+V pastes, its text dropped", {down(SDLK_v, KMOD_LCTRL), text("v")}, {}, 0, 0, 1},
    {"Ctrl+Shift+V pastes", {down(SDLK_v, KMOD_RCTRL | KMOD_LSHIFT)}, {}, 0, 0, 1},
    {"Shift+Ins pastes", {down(SDLK_INSERT, KMOD_LSHIFT)}, {}, 0, 0, 1},
    {"Ctrl+Alt+V types its character",
     {down(SDLK_v, KMOD_LCTRL | KMOD_LALT), text("\xC2\xAB")},
     {character(174)}},
    {"Ctrl+Ins is Ins", {down(SDLK_INSERT, KMOD_LCTRL)}, {extended(scan::insert)}},
};

// Each row gets its own translator, so a key held back or a text marked for dropping in one row
// cannot leak into the next. The keys are read only after the last event, which is why "keypad key
// waits for its text" expects none: its key is still undecided when the row ends.
TEST(SdlKeys, EventsBecomeTheGamesKeys) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyTranslator translator;
        int refused = 0, fullscreen = 0, pastes = 0;
        for (const Sent& sent : c.sent) {
            if (sent.kind == Sent::down) {
                // Fullscreen and paste come back as the result of the press and not as keys in the
                // queue. Counting them shows that a held Alt+Enter acts once: the repeated press
                // must return something else, giving 1 and not 2.
                const PressAction action = translator.press({sent.sym, sent.mod, sent.repeat});
                fullscreen += action == PressAction::fullscreen ? 1 : 0;
                pastes += action == PressAction::paste ? 1 : 0;
            }
            // Adds up what each text refuses. For "a\xFF" the letter is still queued and the count
            // is 1, so a bad byte does not lose the text before it.
            if (sent.kind == Sent::text)
                refused += translator.text(sent.utf8);
            // Any other event decides a keypad key that is still waiting. Keypad 4 followed by
            // such an event gives the left arrow, while keypad 4 followed by the text "4" gives
            // the digit alone.
            if (sent.kind == Sent::other)
                translator.settle();
        }
        std::vector<Key> keys;
        // Each take() removes one key, and an empty result ends the loop.
        while (auto key = translator.take())
            keys.push_back(*key);
        // Compares order as well as content, so a key that is missing, doubled or out of place
        // fails the row.
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(fullscreen, c.fullscreen);
        EXPECT_EQ(pastes, c.pastes);
    }
}

struct PasteCase {
    const char* name;
    const char* utf8;
    std::vector<Key> keys;
    // The broken UTF-8 row expects 1 for its two bad bytes FF and C3 together, so this is not a
    // count of bytes.
    int refused = 0;
};

// What a line break in a paste turns into. "\r\n" gives one of these and "\n\n" gives two.
const Key enter = characterKey(keyCode::enter);

// Some texts are split into two literals because a hex escape takes in every hex digit after it:
// "\x7F" directly followed by b would be read as one longer escape.
const PasteCase pasteCases[] = {
    {"letters", "Ab 1", {character('A'), character('b'), character(' '), character('1')}},
    {"umlauts and section sign",
     "\xC3\xB6\xC3\x9F\xC2\xA7\xC2\xB6",
     {character(148), character(225), typedCharacter(21), typedCharacter(20)}},
    {"line breaks of every system",
     "a\nb\r\nc\rd\n\n",
     {character('a'), enter, character('b'), enter, character('c'), enter, character('d'), enter,
      enter}},
    {"return at the end", "a\r", {character('a'), enter}},
    {"tab", "a\tb", {character('a'), characterKey(keyCode::tab), character('b')}},
    {"other control characters give nothing",
     "a\x01\x15\x1B\x7F"
     "b",
     {character('a'), character('b')}},
    {"euro refused, the rest typed",
     "1\xE2\x82\xAC"
     "2",
     {character('1'), character('2')},
     1},
    {"broken UTF-8 refused", "a\xFF\xC3", {character('a')}, 1},
    {"empty", "", {}},
};

// pastedKeys() is a free function that keeps nothing between calls here, so the rows need no
// translator and no queue.
TEST(SdlKeys, PastedTextBecomesTypedKeys) {
    for (const PasteCase& c : pasteCases) {
        SCOPED_TRACE(c.name);
        const PastedKeys pasted = pastedKeys(c.utf8);
        EXPECT_EQ(pasted.keys, c.keys);
        EXPECT_EQ(pasted.refused, c.refused);
    }
}

// Follows one paste through the queue: a key typed before it, the pasted text, and a key typed
// after it have to come out in that order.
TEST(SdlKeys, PasteQueuesBehindTheKeysTyped) {
    KeyTranslator translator;
    translator.press({SDLK_a, KMOD_NONE, false});
    translator.text("a");
    // The press only reports that a paste is wanted. The caller supplies the text through paste()
    // in a second step.
    EXPECT_EQ(translator.press({SDLK_v, KMOD_LCTRL, false}), PressAction::paste);
    // The result counts the refused characters, here the euro sign. The "b" before it and the line
    // break after it are still queued.
    EXPECT_EQ(translator.paste("b\xE2\x82\xAC\n"), 1);
    // The paste between Ctrl+V and its text must not cancel the dropping of that text. Just one
    // text is dropped: the "c" after it goes through without a new press.
    translator.text("v");  // Ctrl+V's own text
    translator.text("c");
    std::vector<Key> keys;
    while (auto key = translator.take())
        keys.push_back(*key);
    EXPECT_EQ(keys, (std::vector<Key>{character('a'), character('b'), enter, character('c')}));
}

TEST(SdlKeys, ClearDropsTheKeysNotTaken) {
    KeyTranslator translator;
    // Text with no press before it is accepted too, so two keys are waiting when clear() is
    // called.
    translator.text("ab");
    translator.clear();
    EXPECT_EQ(translator.take(), std::nullopt);
}

}  // namespace
}  // namespace ww::sdl
