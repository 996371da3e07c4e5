#pragma once
// Turns SDL's key presses and text events into the game's keys. Pure (no window, no SDL call),
// so the whole mapping can be tested as a table.

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace ww::sdl {

/// A key press as SDL reports it: its SDL_Keycode and SDL_Keymod, and whether it repeats.
struct KeyPress {
    std::int32_t keycode = 0;
    std::uint16_t modifiers = 0;
    bool repeat = false;
};

/// What a key press means on its own, before the text it may type arrives.
struct PressMeaning {
    std::optional<Key> key;   // the key it gives
    bool padKey = false;      // a pad key without Num Lock: counts only if it types no text
    bool dropsText = false;   // the text it types is this same key and must not count again
    bool fullscreen = false;  // Alt+Enter: switch between the window and the full screen
    bool paste = false;       // Ctrl+V or Shift+Ins: type the clipboard's text
};

/// What a key press asks of the window beyond its key.
enum class PressAction { none, fullscreen, paste };

/// The keys of a pasted text and how many of its characters were refused.
struct PastedKeys {
    std::vector<Key> keys;
    int refused = 0;
};

/// The meaning of one key press.
PressMeaning translatePress(const KeyPress& press);

/// The keys a pasted UTF-8 text types: each character as typed, a line break ("\n", "\r\n"
/// or "\r") as Enter, a tab as Tab; other control characters give nothing, and a character
/// that code page 437 lacks (or broken UTF-8) is refused.
PastedKeys pastedKeys(std::string_view utf8);

/// The game's keys from SDL's events, in typing order.
class KeyTranslator {
  public:
    /// A key press; says whether it asks for the full screen or a paste as well.
    PressAction press(const KeyPress& press);
    /// The UTF-8 text of a text input event; returns how many characters were refused
    /// (code page 437 lacks them).
    int text(std::string_view utf8);
    /// The clipboard's UTF-8 text, typed in one burst; returns how many characters were refused.
    int paste(std::string_view utf8);
    /// Any other event, or the end of a batch of events: a pad key held back counts now.
    void settle();
    /// Keys that come from elsewhere, queued behind those typed so far.
    void queue(const std::vector<Key>& keys) {
        keys_.insert(keys_.end(), keys.begin(), keys.end());
    }
    /// The oldest key not yet taken.
    std::optional<Key> take();
    /// Drops every key not yet taken.
    void clear();

  private:
    std::deque<Key> keys_;
    bool dropText_ = false;
    std::optional<Key> padKey_;
};

}  // namespace ww::sdl
