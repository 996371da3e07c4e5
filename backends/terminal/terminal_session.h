#pragma once
// The ncurses session on standard input and output: started raw, without echo and with the
// keypad decoded, and ended with the terminal's settings as they were.

#include <termios.h>

#include <functional>
#include <string>
#include <string_view>

#include "backends/terminal/terminal_cells.h"

struct screen;

namespace ww::terminal {

/// What the terminal offers beyond curses' own calls.
struct TerminalCapabilities {
    ColourDepth depth = ColourDepth::none;
    const char* cursorShape = nullptr;  // DECSCUSR from terminfo, when the terminal has it
    const char* cursorShapeReset = nullptr;
    std::string syncBegin, syncEnd;  // around an update the terminal is to show at once
};

/// The terminal taken by ncurses for the object's lifetime (the one screen of the process).
class CursesSession {
  public:
    /// Starts ncurses on this terminfo entry; throws std::runtime_error when it cannot.
    explicit CursesSession(const std::string& term);
    ~CursesSession();
    CursesSession(const CursesSession&) = delete;
    CursesSession& operator=(const CursesSession&) = delete;

    /// What the entry says the terminal can do.
    const TerminalCapabilities& capabilities() const { return capabilities_; }

  private:
    termios savedTermios_{};
    bool haveSavedTermios_ = false;
    struct ::screen* screen_ = nullptr;
    TerminalCapabilities capabilities_;
};

/// A terminfo string capability of the current entry, or null when the entry has none.
const char* stringCapability(const char* name);

/// Writes bytes straight to standard output, behind whatever curses has written; a slow
/// terminal is waited for unless giveUp says to stop. False when not all was written.
bool writeToTerminal(std::string_view bytes, const std::function<bool()>& giveUp = {});

}  // namespace ww::terminal
