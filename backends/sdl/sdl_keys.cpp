/*
 * Key presses and text events are two separate streams here, merged into one queue of game keys.
 * The free functions hold no state: they map one press or one pasted text to its meaning.
 * KeyTranslator adds the state that links a press to the text event that may follow it: a flag to
 * swallow that text, and a number pad key held back until it is known whether text comes. The
 * order of calls therefore matters: press() before the text() it causes, and settle() once no text
 * can follow. take() then hands the keys out, oldest first.
 */
#include "backends/sdl/sdl_keys.h"

#include <SDL_keycode.h>

#include <type_traits>

#include "platform/cp437.h"

namespace ww::sdl {
namespace {

// KeyPress stores the keycode as a plain std::int32_t, so this check guarantees that comparing it
// with the SDLK_ constants loses nothing.
static_assert(std::is_same_v<SDL_Keycode, std::int32_t>);

// The extended key an editing key stands for, without modifiers.
std::optional<std::uint8_t> editingScan(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_HOME:
            return scan::home;
        case SDLK_END:
            return scan::end;
        case SDLK_PAGEUP:
            return scan::pageUp;
        case SDLK_PAGEDOWN:
            return scan::pageDown;
        case SDLK_INSERT:
            return scan::insert;
        case SDLK_DELETE:
            return scan::del;
        case SDLK_UP:
            return scan::up;
        case SDLK_DOWN:
            return scan::down;
        case SDLK_LEFT:
            return scan::left;
        case SDLK_RIGHT:
            return scan::right;
        default:
            return std::nullopt;
    }
}

// The editing key on the number pad when Num Lock is off (with it on, the pad types digits).
std::optional<std::uint8_t> keypadScan(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_KP_7:
            return scan::home;
        case SDLK_KP_1:
            return scan::end;
        case SDLK_KP_9:
            return scan::pageUp;
        case SDLK_KP_3:
            return scan::pageDown;
        case SDLK_KP_0:
            return scan::insert;
        case SDLK_KP_PERIOD:
            return scan::del;
        case SDLK_KP_8:
            return scan::up;
        case SDLK_KP_2:
            return scan::down;
        case SDLK_KP_4:
            return scan::left;
        case SDLK_KP_6:
            return scan::right;
        default:
            return std::nullopt;
    }
}

// Left, right and end have codes of their own with Ctrl; other codes come back unchanged, so
// Ctrl+Home gives the same key as Home.
std::uint8_t withCtrl(std::uint8_t scanCode) {
    switch (scanCode) {
        case scan::left:
            return scan::ctrlLeft;
        case scan::right:
            return scan::ctrlRight;
        case scan::end:
            return scan::ctrlEnd;
        default:
            return scanCode;
    }
}

// F1 to F10 map by their distance from F1, so F3 gives scan::f1 + 2. F11 and F12 have codes of
// their own and are matched singly.
std::optional<std::uint8_t> functionScan(SDL_Keycode sym) {
    if (sym >= SDLK_F1 && sym <= SDLK_F10)
        return static_cast<std::uint8_t>(scan::f1 + (sym - SDLK_F1));
    if (sym == SDLK_F11)
        return scan::f11;
    if (sym == SDLK_F12)
        return scan::f12;
    return std::nullopt;
}

// The character key of a key that types none, or nothing.
std::optional<Key> controlKey(SDL_Keycode sym, bool ctrl) {
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return characterKey(ctrl ? keyCode::ctrlEnter : keyCode::enter);
        case SDLK_BACKSPACE:
            return characterKey(keyCode::backspace);
        case SDLK_TAB:
            return characterKey(keyCode::tab);
        case SDLK_ESCAPE:
            return characterKey(keyCode::escape);
        // Without Ctrl the result is empty, and as no later lookup in translatePress() knows
        // Pause, the press means nothing.
        case SDLK_PAUSE:
            return ctrl ? std::optional<Key>(ctrlBreakKey) : std::nullopt;
        default:
            return std::nullopt;
    }
}

// Ctrl or the left Alt with a letter: the chord, whose text must not count as well. Ctrl with
// Alt is AltGr on some systems: that types a character, which the text event brings.
PressMeaning letterChord(SDL_Keycode sym, std::uint16_t mod) {
    PressMeaning meaning;
    // The caller must have checked that sym lies between SDLK_a and SDLK_z: SDLK_c gives 'A' + 2,
    // which is 'C'.
    const char letter = static_cast<char>('A' + (sym - SDLK_a));
    const bool ctrl = (mod & KMOD_CTRL) != 0, alt = (mod & KMOD_ALT) != 0;
    if (ctrl && !alt) {
        meaning.key = ctrlKey(letter);
    } else if ((mod & KMOD_LALT) != 0 && !ctrl && (mod & KMOD_MODE) == 0) {
        meaning.key = extendedKey(altLetterScan(letter));
    }
    // Set only when a chord was recognised. A plain letter leaves the meaning empty, and its
    // character arrives through text().
    meaning.dropsText = meaning.key.has_value();
    return meaning;
}

// Ctrl+V and Shift+Ins paste, as elsewhere on the desktop; Ctrl+V's text must not count.
bool isPaste(SDL_Keycode sym, std::uint16_t mod) {
    // Shift is not looked at for V, so Ctrl+Shift+V pastes too, while Ins needs Shift and neither
    // Ctrl nor Alt.
    const bool ctrl = (mod & KMOD_CTRL) != 0, alt = (mod & KMOD_ALT) != 0;
    if (sym == SDLK_v)
        return ctrl && !alt;
    return sym == SDLK_INSERT && (mod & KMOD_SHIFT) != 0 && !ctrl && !alt;
}

// Calls typed(character) for each character of a UTF-8 text; returns how many were broken.
template <typename Typed>
int forEachCharacter(std::string_view utf8, Typed typed) {
    int broken = 0;
    // A new decoder for each call, so a sequence begun in one text cannot run on into the next.
    Utf8Decoder decoder;
    for (char byte : utf8) {
        const auto status = decoder.feed(static_cast<std::uint8_t>(byte));
        if (status == Utf8Decoder::Status::complete)
            typed(decoder.character());
        else if (status == Utf8Decoder::Status::invalid)
            ++broken;
    }
    return broken;
}

}  // namespace

PastedKeys pastedKeys(std::string_view utf8) {
    PastedKeys pasted;
    bool afterReturn = false;
    const int broken = forEachCharacter(utf8, [&](char32_t character) {
        const bool lineFeedOfReturn = afterReturn && character == U'\n';
        // Updated before the early return, so a return swallows one line feed at most: "\r\n\n"
        // gives two Enters, and so does "\n\r".
        afterReturn = character == U'\r';
        if (lineFeedOfReturn)
            return;
        if (character == U'\r' || character == U'\n') {
            pasted.keys.push_back(characterKey(keyCode::enter));
        } else if (character == U'\t') {
            pasted.keys.push_back(characterKey(keyCode::tab));
        } else if (character >= 32 && character != 127) {
            const std::optional<Key> key = typedCharacterKey(character);
            if (key)
                pasted.keys.push_back(*key);
            else
                ++pasted.refused;
        }
    });
    // Broken sequences never reach the lambda, so they are added here to the characters that have
    // no key.
    pasted.refused += broken;
    return pasted;
}

// The first matching branch wins, so the order counts. Alt+Enter must come before controlKey(),
// which would make it an Enter; isPaste() must come before editingScan() and letterChord(), which
// would take Shift+Ins as Insert and Ctrl+V as a chord.
PressMeaning translatePress(const KeyPress& press) {
    const SDL_Keycode sym = press.keycode;
    const std::uint16_t mod = press.modifiers;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    PressMeaning meaning;
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0) {
        // Auto-repeat is ignored, so holding Alt+Enter down switches once instead of flickering to
        // and fro.
        meaning.fullscreen = !press.repeat;
    } else if (isPaste(sym, mod)) {
        meaning.paste = true;
        meaning.dropsText = true;
    } else if (auto key = controlKey(sym, ctrl)) {
        meaning.key = key;
    } else if (auto scanCode = editingScan(sym)) {
        meaning.key = extendedKey(ctrl ? withCtrl(*scanCode) : *scanCode);
    } else if (auto padScan = keypadScan(sym); padScan && (mod & KMOD_NUM) == 0) {
        meaning.key = extendedKey(ctrl ? withCtrl(*padScan) : *padScan);
        // With Num Lock off the key is marked as provisional, and press() holds it back. With Num
        // Lock on this branch is skipped, the meaning stays empty and the digit comes as text.
        meaning.padKey = true;
    } else if (auto functionCode = functionScan(sym)) {
        meaning.key = extendedKey(*functionCode);
    } else if (sym >= SDLK_a && sym <= SDLK_z) {
        meaning = letterChord(sym, mod);
    }
    return meaning;
}

PressAction KeyTranslator::press(const KeyPress& press) {
    // A flag left by an earlier press whose text never came must not swallow the text of this one.
    dropText_ = false;
    // A pad key still held from an earlier press is queued first, which keeps the typing order.
    settle();
    const PressMeaning meaning = translatePress(press);
    if (meaning.padKey) {
        // Kept back until it is clear that the key typed no digit after all.
        padKey_ = meaning.key;
    } else if (meaning.key) {
        keys_.push_back(*meaning.key);
    }
    dropText_ = meaning.dropsText;
    if (meaning.fullscreen)
        return PressAction::fullscreen;
    return meaning.paste ? PressAction::paste : PressAction::none;
}

int KeyTranslator::text(std::string_view utf8) {
    // Text did arrive, so the held pad key typed a character and must not count as an editing key
    // as well.
    padKey_.reset();
    if (dropText_) {
        // One text event is dropped per chord; the next one counts again.
        dropText_ = false;
        return 0;
    }
    int refused = 0;
    const int broken = forEachCharacter(utf8, [&](char32_t character) {
        if (const std::optional<Key> key = typedCharacterKey(character))
            keys_.push_back(*key);
        else
            ++refused;
    });
    return refused + broken;
}

int KeyTranslator::paste(std::string_view utf8) {
    // The drop flag is left alone, so the text event that Ctrl+V itself may cause is still
    // swallowed after the paste.
    const PastedKeys pasted = pastedKeys(utf8);
    keys_.insert(keys_.end(), pasted.keys.begin(), pasted.keys.end());
    return pasted.refused;
}

void KeyTranslator::settle() {
    if (padKey_)
        keys_.push_back(*padKey_);
    // Emptied after queueing, so calling this again adds nothing.
    padKey_.reset();
}

std::optional<Key> KeyTranslator::take() {
    if (keys_.empty())
        return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyTranslator::clear() {
    // A held pad key and the drop flag survive this; a caller who wants the pad key gone too calls
    // settle() first.
    keys_.clear();
}

}  // namespace ww::sdl
