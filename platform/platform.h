#pragma once
// The boundary between the runtime and the machine it runs on. Every backend (window,
// terminal, browser, headless) implements this one interface and nothing above it knows which.

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>

#include "platform/picture.h"

namespace ww {

class KeyInbox;

/// One key press: a character (code 1..255 in code page 437, scan 0), or an extended key
/// (code 0 and the PC scan code). Ctrl+Break is the extended key with scan code 0. A code below
/// 32 is a control chord (Ctrl+U is 21) unless glyph says that the layout typed it as its
/// printable character ("§" is 21, "¶" is 20): such a key is typed, never an editing key.
struct Key {
    std::uint8_t code = 0;
    std::uint8_t scan = 0;
    bool glyph = false;
    friend bool operator==(const Key&, const Key&) = default;
};

/// Makes a character key; a code below 32 is the control chord with its editing meaning.
constexpr Key characterKey(std::uint8_t code) {
    return Key{code, 0, false};
}
/// Makes a character key as a layout types it: a code 1..31 is its printable glyph.
constexpr Key typedCharacter(std::uint8_t code) {
    return Key{code, 0, code != 0 && code < 32};
}
/// Makes an extended key from its PC scan code.
constexpr Key extendedKey(std::uint8_t scan) {
    return Key{0, scan, false};
}
inline constexpr Key ctrlBreakKey{0, 0, false};

/// The character codes of the keys that edit rather than type.
namespace keyCode {
inline constexpr std::uint8_t backspace = 8, tab = 9, ctrlEnter = 10, enter = 13, escape = 27;
}  // namespace keyCode

/// The control chord Ctrl with a letter 'A'..'Z' (codes 1..26).
constexpr Key ctrlKey(char letter) {
    return characterKey(static_cast<std::uint8_t>(letter - 'A' + 1));
}

/// PC scan codes of the extended keys the line editor knows.
namespace scan {
inline constexpr std::uint8_t f1 = 59, f5 = 63, f10 = 68, f11 = 133, f12 = 134;
inline constexpr std::uint8_t home = 71, up = 72, pageUp = 73, left = 75, right = 77;
inline constexpr std::uint8_t end = 79, down = 80, pageDown = 81, insert = 82, del = 83;
inline constexpr std::uint8_t ctrlLeft = 115, ctrlRight = 116, ctrlEnd = 117;
inline constexpr std::uint8_t ctrlHome = 119, ctrlPageUp = 132, ctrlPageDown = 118;
inline constexpr std::uint8_t shiftTab = 15, shiftF1 = 84, ctrlF1 = 94, shiftF11 = 135;
inline constexpr std::uint8_t ctrlF11 = 137;
inline constexpr std::uint8_t altQ = 16, altA = 30, altZ = 44;  // Alt+letters: see altLetterScan
}  // namespace scan

/// The key a typed Unicode character gives: a control character (U+0001..U+001F) is its chord,
/// any other character of code page 437 is typed as that character ("§" as the glyph 21);
/// nothing when code page 437 lacks it or for U+0000.
std::optional<Key> typedCharacterKey(char32_t character);

/// The scan code of Alt with a letter 'A'..'Z' (the PC keyboard's letter positions).
std::uint8_t altLetterScan(char letter);

/// Why the runtime asks for the picture to be presented.
enum class PresentMoment {
    lineEntry,  // a line entry begins: its prompt and "? " are shown
    keyWait,    // a wait for one particular key (or any key) begins
    keyRead,    // no key is queued: the next read of a line entry or a key wait will block
    flash,      // a wheel flash is complete
    pause,      // the short pause of a fatal stop begins
    end,        // the game's last picture, right before the display is given back
};

/// Whether a run ended because the game came to its end, or because it was stopped (a break key,
/// a closed window, a signal, a fatal error).
enum class EndCause { gameOver, stopped };

/// Thrown to end the run: unwinds to the entry point, which gives the display back. The reason
/// (a fixed text) says who ended it, so that an end nobody expected names its cause.
class ProgramEnd : public std::exception {
  public:
    /// An end with this exit status, for this reason.
    ProgramEnd(int status, const char* why, EndCause how = EndCause::stopped)
        : exitStatus(status), reason(why), cause(how) {}
    /// The reason.
    const char* what() const noexcept override { return reason; }

    int exitStatus = 0;
    const char* reason;
    EndCause cause;
};

class Platform {
  public:
    virtual ~Platform() = default;

    /// Takes over the display for the 320 x 200 picture.
    virtual void open() = 0;
    /// Gives the display back as it was before open(); safe to call more than once.
    virtual void close() = 0;
    /// Presents the picture: when a line entry or a key wait begins, before any later read of
    /// theirs that will block (queued keys are taken without it: a burst costs one update), and
    /// after every flash.
    virtual void present(const ScreenView& view, PresentMoment moment) = 0;
    /// The next typed key, or nothing when none waits; never blocks.
    virtual std::optional<Key> pollKey() = 0;
    /// Blocks (without spinning) until a key is typed, and returns it.
    virtual Key waitKey() = 0;
    /// Drops every key typed and not yet read.
    virtual void discardTypedKeys() = 0;
    /// The local time of day in hundredths of a second since midnight, 0..8639999.
    virtual int centisecondsSinceMidnight() = 0;
    /// Signals a refused key; may be silent.
    virtual void beep() = 0;
    /// Keeps the shown picture unchanged for about this long.
    virtual void hold(std::chrono::milliseconds duration) = 0;
    /// Whose line entry the game asks for next: a player 1..4, or 0 when any player may answer
    /// (the number of players). Only a show, where each player types at a phone, and the browser
    /// page's speech need it.
    virtual void nextLineEntry(int player) { (void)player; }
    /// The way into this display's key queue from other threads (the show's phones), or nothing
    /// when the display has none of its own.
    virtual KeyInbox* keyInbox() { return nullptr; }
    /// The number of players, once the registration has accepted it. Only a show needs it.
    virtual void playerCountTaken(int count) { (void)count; }
    /// A player's name (1..4), in code page 437, once the game has accepted it. Only a show and
    /// the browser page's speech need it.
    virtual void playerNamed(int player, std::string_view name) {
        (void)player;
        (void)name;
    }
    /// Whose key the next key wait is for: a player 1..4, or 0 when anyone may answer. Only a
    /// show, where the wheel's contestant spins at their own phone, needs it.
    virtual void nextKeyWait(int player) { (void)player; }
};

}  // namespace ww
