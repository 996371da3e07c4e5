#pragma once
// Turns what ncurses reads from the terminal (wide characters and its key codes) into the keys
// the runtime expects. Pure, so it can be tested without a terminal.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/platform.h"

namespace ww::terminal {

/// A key that reached the game, or a typed character the game's character set lacks.
struct RefusedCharacter {
    friend bool operator==(const RefusedCharacter&, const RefusedCharacter&) = default;
};
/// The terminal's answer to the question for its cell size in pixels (CSI 6 ; height ; width t),
/// as sent: 0 for a number that is missing or too long.
struct CellSizeAnswer {
    int width = 0, height = 0;
    friend bool operator==(const CellSizeAnswer&, const CellSizeAnswer&) = default;
};
using KeyEvent = std::variant<Key, RefusedCharacter, CellSizeAnswer>;

/// The key a typed Unicode character gives: its code page 437 code (Backspace and Delete as 8),
/// a refusal when code page 437 has no such character, nothing for U+0000.
std::optional<KeyEvent> characterKeyEvent(char32_t character);

/// The extended key scan codes of the terminfo key capabilities that ncurses has no fixed key
/// code for (kLFT5 and the like); the platform asks ncurses which codes they got.
struct NamedKeyCapability {
    const char* name;
    std::uint8_t scan;
};
/// The capabilities worth looking up, e.g. {"kLFT5", Ctrl+Left}.
const std::vector<NamedKeyCapability>& namedKeyCapabilities();

/// The key an ncurses key code (KEY_LEFT, KEY_F(1), ...) gives, or nothing for codes the game has
/// no key for; extraCodes maps the codes that ncurses gave to the named capabilities.
std::optional<KeyEvent> functionKeyEvent(int keyCode,
                                         const std::map<int, std::uint8_t>& extraCodes);

/// Tells a lone Esc from the start of a sequence that ncurses did not know, and Esc followed by
/// a letter (Alt with that letter), from the characters as they arrive; picks the cell size
/// answers out of the sequences it drops.
class KeyDecoder {
  public:
    /// extraCodes as for functionKeyEvent.
    explicit KeyDecoder(std::map<int, std::uint8_t> extraCodes = {});
    /// A wide character as ncurses read it.
    void feedCharacter(char32_t character);
    /// A key code as ncurses decoded it (not KEY_RESIZE).
    void feedFunctionKey(int keyCode);
    /// Nothing more arrived right away: a pending Esc was typed on its own. A control sequence
    /// or string that has begun goes on: terminals send their answers in pieces.
    void feedPause();
    /// Nothing arrived for long: a sequence or string begun is given up.
    void feedSilence();
    /// Whether a control sequence or string has begun and not ended.
    bool inSequence() const;
    /// The decoded keys and refusals, oldest first; the caller takes them.
    std::deque<KeyEvent>& events() { return events_; }

  private:
    enum class State { plain, escape, controlSequence, singleShift, string, stringEscape };
    void emit(std::optional<KeyEvent> event);
    void endControlSequence(char32_t final);
    std::map<int, std::uint8_t> extraCodes_;
    std::deque<KeyEvent> events_;
    State state_ = State::plain;
    std::string parameters_;  // of the control sequence under way, up to a bound
    bool parametersCut_ = false;
};

}  // namespace ww::terminal
