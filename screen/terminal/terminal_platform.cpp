#include "screen/terminal/terminal_platform.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "screen/key_inbox.h"
#include "screen/stop_signals.h"
#include "screen/terminal/terminal_cells.h"
#include "screen/terminal/terminal_keys.h"
#include "screen/terminal/terminal_pixels.h"
#include "screen/terminal/terminal_probe.h"
#include "screen/terminal/terminal_symbols.h"

// Last: term.h defines its capability names (lines, columns, ...) as macros.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace ww {

namespace {

using namespace terminal;

// ---- Signals --------------------------------------------------------------------------------
// The handlers only note the signal and wake the blocking wait through a pipe; the wait throws
// ProgramEnd, so the terminal is given back on the normal road.

volatile std::sig_atomic_t stopSignal = 0;
int wakeReadFd = -1, wakeWriteFd = -1;
struct sigaction cursesWinchAction {};

void wake() {
    const int savedErrno = errno;
    if (wakeWriteFd >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = write(wakeWriteFd, &byte, 1);
    }
    errno = savedErrno;
}

extern "C" void onStopSignal(int signalNumber) {
    stopSignal = signalNumber;
    wake();
}

// ncurses notes a resize in its own handler; this one also wakes the wait.
extern "C" void onWindowChange(int signalNumber) {
    const struct sigaction& curses = cursesWinchAction;
    if (curses.sa_flags & SA_SIGINFO) {
        if (curses.sa_sigaction != nullptr)
            curses.sa_sigaction(signalNumber, nullptr, nullptr);
    } else if (curses.sa_handler != SIG_DFL && curses.sa_handler != SIG_IGN &&
               curses.sa_handler != nullptr) {
        curses.sa_handler(signalNumber);
    }
    wake();
}

// ---- The terminal --------------------------------------------------------------------------

// Long enough for a key sequence to arrive whole over a network, short enough for Esc to feel
// instant.
constexpr int escapeDelayMs = 50;
// Consecutive wakes with input reported but none there: the terminal is gone (end of file).
constexpr int emptyWakesForLostTerminal = 20;
constexpr const char* synchronizedBegin = "\033[?2026h";
constexpr const char* synchronizedEnd = "\033[?2026l";
// Local terminals answer within milliseconds; this leaves room for a slow connection.
constexpr std::chrono::milliseconds probeTimeout{500};
constexpr const char* graphicsVariable = "WARENWETTE_TERMINAL_GRAPHICS";
// The longest that fits is shown.
const wchar_t* const tooSmallMessages[] = {
    L"Bitte das Fenster auf mindestens 40 \u00d7 25 Zeichen vergr\u00f6\u00dfern.",
    L"Fenster zu klein: mindestens 40 \u00d7 25",
    L"Mindestens 40 \u00d7 25",
    L"40\u00d725",
};

bool isUtf8Locale() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The C and POSIX locales' character set: nothing beyond ASCII.
bool isAsciiLocale() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset == nullptr || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
           std::strcmp(codeset, "ASCII") == 0;
}

// Whether the locale's character set has this character.
bool localeHas(char32_t character) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(bytes, static_cast<wchar_t>(character), &state) != static_cast<size_t>(-1);
}

// A terminfo string capability, or null when the entry has none.
const char* stringCapability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1))
        return nullptr;
    return value;
}

// The terminfo entry that describes this terminal with its direct colours, when the terminal
// says it has them (COLORTERM) and the entry it names does not use them.
std::string directColourVariant(const std::string& term) {
    const char* colourTerm = std::getenv("COLORTERM");
    if (colourTerm == nullptr ||
        (std::strcmp(colourTerm, "truecolor") != 0 && std::strcmp(colourTerm, "24bit") != 0)) {
        return {};
    }
    if (term.find("direct") != std::string::npos)
        return {};
    std::string base = term;
    if (auto dash = base.find("-256color"); dash != std::string::npos)
        base.erase(dash);
    return base + "-direct";
}

// Whether a terminfo entry exists and can place the cursor, read without taking the terminal.
bool usableEntry(const std::string& name, std::string& whyNot) {
    int error = 0;
    if (setupterm(name.c_str(), STDOUT_FILENO, &error) != OK) {
        whyNot = "the terminal type \"" + name + "\" is unknown";
        return false;
    }
    const bool canPlace = stringCapability("cup") != nullptr;
    del_curterm(cur_term);
    if (!canPlace)
        whyNot = "the terminal \"" + name + "\" cannot place the cursor";
    return canPlace;
}

int directColourCount(const std::string& name) {
    int error = 0;
    if (setupterm(name.c_str(), STDOUT_FILENO, &error) != OK)
        return 0;
    const int colours = tigetnum(const_cast<char*>("colors"));
    del_curterm(cur_term);
    return colours;
}

class TerminalPlatform final : public Platform, public KeyInbox {
  public:
    TerminalPlatform(std::string term, bool unicode, GraphicsChoice graphics)
        : term_(std::move(term)), unicode_(unicode), graphics_(graphics) {}
    ~TerminalPlatform() override { close(); }

    void open() override;
    void close() override;
    void show(const ScreenView& view, ShowMoment moment) override;
    std::optional<Key> pollKey() override;
    Key waitKey() override;
    void discardTypedKeys() override;
    int centisecondsSinceMidnight() override;
    void beep() override;
    void hold(std::chrono::milliseconds duration) override;
    void deliverKeys(std::span<const Key> keys) override;

  private:
    void takeDeliveredKeys();
    void installStopSignals();
    void restoreSignals();
    void lookUpKeys();
    void readInput(int timeoutMs);
    bool drainCurses();
    void throwIfStopped() const;
    void render(bool synchronized);
    void probePixels();
    bool renderPixels(bool synchronized);
    void drawTooSmall();
    void drawFull(Origin origin);
    void drawCompact(Origin origin);
    void drawCell(int line, int column, const Cell& cell);
    char32_t shownCharacter(char32_t character) const;
    void showCursor();
    void placeCursor(Layout layout, Origin origin);
    void writeToTerminal(const char* bytes) const;
    Layout currentLayout() const;

    std::string term_;
    bool unicode_ = true;  // UTF-8; otherwise the locale's 8-bit set, without block characters
    SCREEN* screen_ = nullptr;
    bool open_ = false;
    termios savedTermios_{};
    bool haveSavedTermios_ = false;
    std::vector<std::pair<int, struct sigaction>> savedActions_;
    struct sigaction originalWinch_ {};  // as before ncurses put in its own

    ColourDepth depth_ = ColourDepth::none;
    std::map<int, std::uint8_t> extraCodes_;
    KeyDecoder decoder_;
    std::deque<Key> keys_;
    // Keys delivered from other threads; they wake the wait through the pipe.
    std::mutex deliveryMutex_;
    std::vector<Key> delivered_;
    bool deliveryOpen_ = false;
    int emptyWakes_ = 0;
    const char* cursorShape_ = nullptr;  // DECSCUSR from terminfo, when the terminal has it
    const char* cursorShapeReset_ = nullptr;
    bool cursorShapeChanged_ = false;
    std::string syncBegin_, syncEnd_;

    Picture picture_{};
    TextMap text_{};
    std::optional<EditCursor> editCursor_;
    bool haveView_ = false;
    std::unique_ptr<SymbolChooser> symbols_;

    // What each terminal cell shows now, so only changed cells are handed to ncurses.
    std::vector<std::optional<Cell>> shown_;
    int shownLines_ = -1, shownColumns_ = -1;
    Layout shownLayout_ = Layout::tooSmall;
    int cursorState_ = -1;  // the last cursor look: 0 hidden, 1 overwrite, 2 insert
    int shownCursor_ = 0;   // a look to show once the update is out

    // The picture in pixels, where the terminal shows them.
    GraphicsChoice graphics_;
    std::unique_ptr<PixelScreen> pixels_;
    CellPixels answeredCell_;
    std::optional<PixelPlacement> pixelPlacement_;  // where they were last drawn
    int pixelLines_ = -1, pixelColumns_ = -1;
};

void TerminalPlatform::open() {
    if (open_)
        return;
    haveSavedTermios_ = tcgetattr(STDIN_FILENO, &savedTermios_) == 0;
    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    wakeReadFd = pipeFds[0];
    wakeWriteFd = pipeFds[1];
    stopSignal = 0;
    // Before ncurses starts, so that it leaves these signals to us and a stop that comes while
    // it sets the terminal up still finds the way back.
    installStopSignals();
    sigaction(SIGWINCH, nullptr, &originalWinch_);

    screen_ = newterm(term_.c_str(), stdout, stdin);
    if (screen_ == nullptr) {
        restoreSignals();
        ::close(wakeReadFd);
        ::close(wakeWriteFd);
        wakeReadFd = wakeWriteFd = -1;
        throw std::runtime_error("cannot start the terminal");
    }
    set_term(screen_);
    open_ = true;
    {
        const std::lock_guard lock(deliveryMutex_);
        deliveryOpen_ = true;
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    set_escdelay(escapeDelayMs);
    curs_set(0);
    cursorState_ = 0;
    if (has_colors()) {
        start_color();
        // Pair 0 (the message when the window is too small) in the terminal's own colours.
        use_default_colors();
        depth_ =
            colourDepthFor(COLORS, tigetflag(const_cast<char*>("RGB")) > 0 || COLORS >= 0x1000000);
    }
    cursorShape_ = stringCapability("Ss");
    cursorShapeReset_ = stringCapability("Se");
    if (const char* sync = stringCapability("Sync")) {
        syncBegin_ = tiparm(sync, 1);
        syncEnd_ = tiparm(sync, 2);
    } else {
        // Terminals ignore private modes they do not know, so this is safe to send anywhere.
        syncBegin_ = synchronizedBegin;
        syncEnd_ = synchronizedEnd;
    }
    lookUpKeys();
    struct sigaction winch {};
    winch.sa_handler = onWindowChange;
    sigemptyset(&winch.sa_mask);
    sigaction(SIGWINCH, &winch, &cursesWinchAction);
    if (graphics_ == GraphicsChoice::automatic || graphics_ == GraphicsChoice::pixels)
        probePixels();
}

// On the alternate screen, whose first picture paints over anything a terminal printed of the
// queries; the answers are read before any key.
void TerminalPlatform::probePixels() {
    wnoutrefresh(stdscr);
    doupdate();
    const TerminalAnswers answers = probeTerminal(STDIN_FILENO, STDOUT_FILENO, probeTimeout);
    if (const auto protocol = pixelProtocolFor(graphics_, answers)) {
        pixels_ = std::make_unique<PixelScreen>(*protocol);
        answeredCell_ = answers.cell;
    }
    clearok(curscr, TRUE);
}

Layout TerminalPlatform::currentLayout() const {
    const Layout layout = chooseLayout(LINES, COLS);
    return graphics_ == GraphicsChoice::text && layout == Layout::full ? Layout::compact : layout;
}

void TerminalPlatform::lookUpKeys() {
    int nextCode = KEY_MAX + 1;
    for (const NamedKeyCapability& capability : namedKeyCapabilities()) {
        const char* sequence = stringCapability(capability.name);
        if (sequence == nullptr)
            continue;
        int code = key_defined(sequence);
        if (code == 0) {
            code = nextCode++;
            if (define_key(sequence, code) != OK)
                continue;
        }
        if (code > 0)
            extraCodes_[code] = capability.scan;
    }
    // Entries that lack them still often get xterm's modified keys.
    static constexpr std::pair<const char*, std::uint8_t> xtermKeys[] = {
        {"\033[1;5D", scan::ctrlLeft},
        {"\033[1;5C", scan::ctrlRight},
        {"\033[1;5F", scan::ctrlEnd}};
    for (const auto& [sequence, scanCode] : xtermKeys) {
        if (key_defined(sequence) != 0)
            continue;
        const int code = nextCode++;
        if (define_key(sequence, code) == OK)
            extraCodes_[code] = scanCode;
    }
    decoder_ = KeyDecoder(extraCodes_);
}

void TerminalPlatform::installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: the wait must wake
    for (int signalNumber : stopSignals()) {
        struct sigaction previous {};
        sigaction(signalNumber, &action, &previous);
        savedActions_.emplace_back(signalNumber, previous);
    }
}

void TerminalPlatform::restoreSignals() {
    for (const auto& [signalNumber, previous] : savedActions_) {
        sigaction(signalNumber, &previous, nullptr);
    }
    savedActions_.clear();
}

void TerminalPlatform::close() {
    if (!open_)
        return;
    open_ = false;
    {
        const std::lock_guard lock(deliveryMutex_);
        deliveryOpen_ = false;
        delivered_.clear();
    }
    restoreSignals();
    if (pixels_)
        writeToTerminal(pixels_->removeAll().c_str());
    if (cursorShapeChanged_ && cursorShapeReset_ != nullptr)
        writeToTerminal(cursorShapeReset_);
    curs_set(1);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    sigaction(SIGWINCH, &originalWinch_, nullptr);
    // ncurses restores the modes it changed; this also covers anything it did not know of.
    if (haveSavedTermios_)
        tcsetattr(STDIN_FILENO, TCSADRAIN, &savedTermios_);
    ::close(wakeReadFd);
    ::close(wakeWriteFd);
    wakeReadFd = wakeWriteFd = -1;
}

void TerminalPlatform::writeToTerminal(const char* bytes) const {
    std::size_t length = std::strlen(bytes);
    while (length > 0) {
        const ssize_t written = write(STDOUT_FILENO, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void TerminalPlatform::show(const ScreenView& view, ShowMoment moment) {
    if (!open_)
        return;
    picture_ = view.picture;
    text_ = view.text;
    editCursor_ = view.editCursor;
    haveView_ = true;
    render(moment == ShowMoment::flash);
}

char32_t TerminalPlatform::shownCharacter(char32_t character) const {
    return unicode_ || localeHas(character) ? character : U'?';
}

void TerminalPlatform::drawCell(int line, int column, const Cell& cell) {
    auto& shown = shown_[static_cast<std::size_t>(line * shownColumns_ + column)];
    if (shown == cell)
        return;
    shown = cell;
    const StyledCell styled = styleCell(cell, depth_, unicode_);
    attr_t attributes = styled.bold ? A_BOLD : A_NORMAL;
    int pair = 0;
    if (styled.foreground >= 0) {
        pair = std::max(0, alloc_pair(styled.foreground, styled.background));
    }
    const wchar_t character[2] = {static_cast<wchar_t>(shownCharacter(styled.character)), 0};
    cchar_t drawn{};
    setcchar(&drawn, character, attributes, 0, &pair);
    mvwadd_wch(stdscr, line, column, &drawn);
}

void TerminalPlatform::drawTooSmall() {
    werase(stdscr);
    const wchar_t* message = std::end(tooSmallMessages)[-1];
    for (const wchar_t* candidate : tooSmallMessages) {
        if (static_cast<int>(std::wcslen(candidate)) < COLS) {
            message = candidate;
            break;
        }
    }
    std::wstring shown;
    for (const wchar_t* c = message; *c != 0 && static_cast<int>(shown.size()) < COLS - 1; ++c)
        shown += static_cast<wchar_t>(shownCharacter(static_cast<char32_t>(*c)));
    mvwaddwstr(stdscr, 0, 0, shown.c_str());
}

void TerminalPlatform::drawFull(Origin origin) {
    for (int line = 0; line < fullLines; ++line) {
        for (int column = 0; column < fullColumns; ++column) {
            drawCell(origin.line + line, origin.column + column, fullCell(picture_, line, column));
        }
    }
}

void TerminalPlatform::drawCompact(Origin origin) {
    // Without block characters a picture cell is one colour, and no symbols are needed.
    const CellSymbols* symbols = nullptr;
    if (unicode_) {
        // The Linux console's fonts hold code page 437's blocks, not the quadrants.
        if (!symbols_)
            symbols_ = std::make_unique<SymbolChooser>(term_.rfind("linux", 0) != 0);
        symbols = &symbols_->choose(picture_);
    }
    for (int row = 0; row < compactLines; ++row) {
        for (int column = 0; column < compactColumns; ++column) {
            std::optional<char32_t> symbol;
            if (symbols != nullptr)
                symbol = (*symbols)[static_cast<std::size_t>(row * compactColumns + column)];
            drawCell(origin.line + row, origin.column + column,
                     compactCell(picture_, text_, row, column, symbol));
        }
    }
}

// Draws the picture in pixels where the terminal shows them and it fits; false where cells
// are to be drawn instead.
bool TerminalPlatform::renderPixels(bool synchronized) {
    std::optional<PixelPlacement> placement;
    if (pixels_ && haveView_ && currentLayout() != Layout::tooSmall) {
        const CellPixels cell =
            answeredCell_.known() ? answeredCell_ : kernelCellPixels(STDOUT_FILENO);
        placement = placePicture(LINES, COLS, cell);
    }
    if (!placement) {
        if (pixelPlacement_) {
            // Back to cells: every cell is painted again.
            writeToTerminal(pixels_->removeAll().c_str());
            pixelPlacement_.reset();
            shownLines_ = -1;
        }
        return false;
    }
    if (placement != pixelPlacement_ || LINES != pixelLines_ || COLS != pixelColumns_) {
        werase(stdscr);
        clearok(curscr, TRUE);
        if (pixelPlacement_)
            writeToTerminal(pixels_->removeAll().c_str());
        pixels_->forget();
        pixelPlacement_ = placement;
        pixelLines_ = LINES;
        pixelColumns_ = COLS;
        shownLines_ = -1;
    }
    // The picture shows the edit cursor itself: the terminal's stays hidden.
    placeCursor(Layout::full, Origin{0, 0});
    wnoutrefresh(stdscr);
    doupdate();
    std::string bytes = pixels_->update(picture_, *placement);
    if (synchronized)
        bytes = syncBegin_ + bytes + syncEnd_;
    writeToTerminal(bytes.c_str());
    return true;
}

// The one place where a frame is drawn, in the rendering that fits the terminal.
void TerminalPlatform::render(bool synchronized) {
    if (renderPixels(synchronized))
        return;
    const Layout layout = currentLayout();
    if (LINES != shownLines_ || COLS != shownColumns_ || layout != shownLayout_) {
        shownLines_ = LINES;
        shownColumns_ = COLS;
        shownLayout_ = layout;
        shown_.assign(static_cast<std::size_t>(std::max(0, LINES * COLS)), std::nullopt);
        werase(stdscr);
        // Resize leaves the terminal's contents unknown: paint every cell again.
        clearok(curscr, TRUE);
    }
    const Origin origin = layoutOrigin(layout, LINES, COLS);
    if (layout == Layout::tooSmall) {
        drawTooSmall();
    } else if (haveView_ && layout == Layout::full) {
        drawFull(origin);
    } else if (haveView_) {
        drawCompact(origin);
    }
    placeCursor(layout, origin);
    wnoutrefresh(stdscr);
    if (synchronized)
        writeToTerminal(syncBegin_.c_str());
    doupdate();
    showCursor();
    if (synchronized)
        writeToTerminal(syncEnd_.c_str());
}

void TerminalPlatform::placeCursor(Layout layout, Origin origin) {
    int wanted = 0;
    if (layout == Layout::compact && editCursor_) {
        wanted = editCursor_->insert ? 2 : 1;
        wmove(stdscr, origin.line + editCursor_->row - 1, origin.column + editCursor_->column - 1);
    }
    if (wanted == cursorState_)
        return;
    if (wanted == 0) {
        cursorState_ = 0;
        curs_set(0);
        return;
    }
    shownCursor_ = wanted;
}

// After the update that moved the cursor to the edit cell. ncurses writes its updates with its
// own buffer, emptied at the end of each update, and putp would go through stdio's: the shape
// is written straight behind the update instead, so that it arrives in order.
void TerminalPlatform::showCursor() {
    if (shownCursor_ == 0)
        return;
    const int wanted = std::exchange(shownCursor_, 0);
    cursorState_ = wanted;
    if (cursorShape_ != nullptr) {
        // A whole block for insert, an underline (half a cell, near enough) for overwrite.
        writeToTerminal(tiparm(cursorShape_, wanted == 2 ? 2 : 4));
        cursorShapeChanged_ = true;
        curs_set(1);
    } else {
        curs_set(wanted);
    }
}

void TerminalPlatform::throwIfStopped() const {
    if (stopSignal != 0)
        throw ProgramEnd{0};
}

// Hands everything ncurses has read to the decoder; true when anything came.
bool TerminalPlatform::drainCurses() {
    bool any = false;
    for (;;) {
        wint_t value = 0;
        const int status = wget_wch(stdscr, &value);
        if (status == ERR)
            break;
        any = true;
        if (status == KEY_CODE_YES && value == KEY_RESIZE) {
            if (haveView_ || currentLayout() != shownLayout_)
                render(false);
            continue;
        }
        if (status == KEY_CODE_YES) {
            decoder_.feedFunctionKey(static_cast<int>(value));
        } else {
            decoder_.feedCharacter(static_cast<char32_t>(value));
        }
    }
    decoder_.feedPause();
    const bool tooSmall = currentLayout() == Layout::tooSmall;
    for (const KeyEvent& event : decoder_.events()) {
        // Keys typed while nothing of the game can be seen would act blind: refuse them.
        if (std::holds_alternative<RefusedCharacter>(event) || tooSmall) {
            ::beep();
        } else {
            keys_.push_back(std::get<Key>(event));
        }
    }
    decoder_.events().clear();
    return any;
}

// Takes what has been typed; with a timeout (-1 for none) blocks until something comes, a
// signal or a resize, or the time is up.
void TerminalPlatform::readInput(int timeoutMs) {
    throwIfStopped();
    if (drainCurses() || timeoutMs == 0)
        return;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeReadFd, POLLIN, 0}};
    const int ready = poll(fds, 2, timeoutMs);
    if (ready < 0 && errno != EINTR)
        throw ProgramEnd{0};
    if (fds[1].revents & POLLIN) {
        char buffer[64];
        while (read(wakeReadFd, buffer, sizeof buffer) > 0) {
        }
    }
    throwIfStopped();
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
        throw ProgramEnd{0};
    const bool reported = (fds[0].revents & POLLIN) != 0;
    if (drainCurses() || !reported) {
        emptyWakes_ = 0;
        return;
    }
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0) {
        if (++emptyWakes_ >= emptyWakesForLostTerminal)
            throw ProgramEnd{0};
    }
}

void TerminalPlatform::deliverKeys(std::span<const Key> keys) {
    const std::lock_guard lock(deliveryMutex_);
    if (!deliveryOpen_ || keys.empty())
        return;
    const bool wakeNeeded = delivered_.empty();
    delivered_.insert(delivered_.end(), keys.begin(), keys.end());
    if (wakeNeeded)
        wake();
}

void TerminalPlatform::takeDeliveredKeys() {
    const std::lock_guard lock(deliveryMutex_);
    keys_.insert(keys_.end(), delivered_.begin(), delivered_.end());
    delivered_.clear();
}

std::optional<Key> TerminalPlatform::pollKey() {
    takeDeliveredKeys();
    // Keys already taken in come first, without reading the terminal again for each of a burst.
    if (keys_.empty())
        readInput(0);
    else
        throwIfStopped();
    if (keys_.empty() || currentLayout() == Layout::tooSmall)
        return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

Key TerminalPlatform::waitKey() {
    for (;;) {
        if (auto key = pollKey())
            return *key;
        readInput(-1);
    }
}

void TerminalPlatform::discardTypedKeys() {
    takeDeliveredKeys();
    readInput(0);
    keys_.clear();
    decoder_.reset();
}

int TerminalPlatform::centisecondsSinceMidnight() {
    return localCentisecondsSinceMidnight();
}

void TerminalPlatform::beep() {
    ::beep();
}

void TerminalPlatform::hold(std::chrono::milliseconds duration) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + duration;
    for (;;) {
        // While the window is too small the picture cannot be seen: the game waits for it.
        if (currentLayout() == Layout::tooSmall) {
            readInput(-1);
            continue;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return;
        readInput(static_cast<int>(left));
    }
}

}  // namespace

std::unique_ptr<Platform> createTerminalPlatform(std::string& whyNot,
                                                 std::optional<GraphicsChoice> graphics) {
    if (const char* variable = std::getenv(graphicsVariable);
        !graphics && variable != nullptr && *variable != '\0') {
        graphics = parseGraphicsChoice(variable);
        if (!graphics) {
            whyNot = std::string(graphicsVariable) + " must be auto, pixels, blocks or text";
            return nullptr;
        }
    }
    graphics = graphics.value_or(GraphicsChoice::automatic);
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        whyNot = "standard input and output are not a terminal";
        return nullptr;
    }
    // Only the character type: numbers must not take on a decimal comma. A locale with an 8-bit
    // character set (ISO 8859) is the terminal's: its characters go in and out. Under C or POSIX
    // most terminals still show UTF-8.
    std::setlocale(LC_CTYPE, "");
    if (isAsciiLocale() && std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        whyNot = "no UTF-8 locale to show the game's characters";
        return nullptr;
    }
    const bool unicode = isUtf8Locale();
    const char* termVariable = std::getenv("TERM");
    if (termVariable == nullptr || *termVariable == '\0') {
        whyNot = "TERM is not set";
        return nullptr;
    }
    std::string term = termVariable;
    if (!usableEntry(term, whyNot))
        return nullptr;
    const std::string direct = directColourVariant(term);
    if (!direct.empty() && directColourCount(direct) >= 0x1000000)
        term = direct;
    return std::make_unique<TerminalPlatform>(term, unicode, *graphics);
}

}  // namespace ww
