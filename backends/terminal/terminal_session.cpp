#include "backends/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace ww::terminal {

namespace {

// Long enough for a key sequence to arrive whole over a network, short enough for Esc to feel
// instant.
constexpr int escapeDelayMs = 50;
// How often a write that waits for the terminal asks whether to give up.
constexpr int giveUpCheckMs = 20;
constexpr const char* synchronizedBegin = "\033[?2026h";
constexpr const char* synchronizedEnd = "\033[?2026l";

TerminalCapabilities readCapabilities() {
    TerminalCapabilities capabilities;
    if (has_colors()) {
        capabilities.depth =
            colourDepthFor(COLORS, tigetflag(const_cast<char*>("RGB")) > 0 || COLORS >= 0x1000000);
    }
    capabilities.cursorShape = stringCapability("Ss");
    capabilities.cursorShapeReset = stringCapability("Se");
    if (const char* sync = stringCapability("Sync")) {
        capabilities.syncBegin = tiparm(sync, 1);
        capabilities.syncEnd = tiparm(sync, 2);
    } else {
        // Terminals ignore private modes they do not know, so this is safe to send anywhere.
        capabilities.syncBegin = synchronizedBegin;
        capabilities.syncEnd = synchronizedEnd;
    }
    return capabilities;
}

}  // namespace

CursesSession::CursesSession(const std::string& term) {
    haveSavedTermios_ = tcgetattr(STDIN_FILENO, &savedTermios_) == 0;
    screen_ = newterm(term.c_str(), stdout, stdin);
    if (screen_ == nullptr)
        throw std::runtime_error("cannot start the terminal");
    set_term(screen_);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    set_escdelay(escapeDelayMs);
    curs_set(0);
    if (has_colors()) {
        start_color();
        // Pair 0 (the message when the window is too small) in the terminal's own colours.
        use_default_colors();
    }
    capabilities_ = readCapabilities();
}

CursesSession::~CursesSession() {
    curs_set(1);
    endwin();
    delscreen(screen_);
    // ncurses restores the modes it changed; this also covers anything it did not know of.
    if (haveSavedTermios_)
        tcsetattr(STDIN_FILENO, TCSADRAIN, &savedTermios_);
}

const char* stringCapability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1))
        return nullptr;
    return value;
}

bool writeToTerminal(std::string_view bytes, const std::function<bool()>& giveUp) {
    // Without blocking, so that a terminal that reads slowly does not hold a stop up.
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) == 0)
        fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    while (!bytes.empty()) {
        if (giveUp && giveUp())
            break;
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd out{STDOUT_FILENO, POLLOUT, 0};
            poll(&out, 1, giveUpCheckMs);
        } else {
            break;
        }
    }
    if (flags >= 0 && (flags & O_NONBLOCK) == 0)
        fcntl(STDOUT_FILENO, F_SETFL, flags);
    return bytes.empty();
}

}  // namespace ww::terminal
