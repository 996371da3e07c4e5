#include "backends/terminal/terminal_input.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <utility>

#include "backends/terminal/terminal_session.h"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace ww::terminal {

namespace {

// Consecutive wakes with input reported but none there: the terminal is gone (end of file).
constexpr int emptyWakesForLostTerminal = 20;
// No terminal pauses this long inside one answer; a sequence begun and silent for this long was
// not one (or was cut short), and what is typed next is a key again.
constexpr std::chrono::milliseconds sequenceSilence{500};

// The key codes ncurses gives the terminal's own sequences for the keys it has no code for.
std::map<int, std::uint8_t> lookUpKeys() {
    std::map<int, std::uint8_t> extraCodes;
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
            extraCodes[code] = capability.scan;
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
            extraCodes[code] = scanCode;
    }
    return extraCodes;
}

}  // namespace

bool LostTerminalCheck::lostAfter(bool reported, bool arrived, int waiting) {
    if (arrived || !reported) {
        emptyWakes_ = 0;
        return false;
    }
    return waiting == 0 && ++emptyWakes_ >= emptyWakesForLostTerminal;
}

TerminalInput::TerminalInput(const TerminalSignals& signals, std::function<void()> onResize,
                             std::function<void(CellSizeAnswer)> onCellSize)
    : signals_(signals),
      onResize_(std::move(onResize)),
      onCellSize_(std::move(onCellSize)),
      windowChanges_(signals.windowChanges()),
      decoder_(lookUpKeys()) {}

void TerminalInput::throwLost() const {
    lost_ = true;
    throw ProgramEnd(lostTerminalStatus, lostTerminal);
}

void TerminalInput::throwIfStopped() const {
    if (!signals_.stopped())
        return;
    // The hang-up of a terminal that went away is a lost terminal, not a stop.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        throwLost();
    throw ProgramEnd(0, "a stop signal came");
}

// Hands everything ncurses has read to the decoder; true when anything came.
bool TerminalInput::drainCurses() {
    bool any = false, resized = false;
    for (;;) {
        wint_t value = 0;
        const int status = wget_wch(stdscr, &value);
        if (status == ERR)
            break;
        any = true;
        lastArrival_ = std::chrono::steady_clock::now();
        if (status == KEY_CODE_YES && value == KEY_RESIZE) {
            resized = true;
            continue;
        }
        if (status == KEY_CODE_YES) {
            decoder_.feedFunctionKey(static_cast<int>(value));
        } else {
            decoder_.feedCharacter(static_cast<char32_t>(value));
        }
    }
    decoder_.feedPause();
    if (!any && decoder_.inSequence() &&
        std::chrono::steady_clock::now() - lastArrival_ >= sequenceSilence) {
        decoder_.feedSilence();
    }
    // A change of the pixels alone (a font made larger) comes without ncurses' resize key.
    const unsigned changes = signals_.windowChanges();
    if (resized || changes != windowChanges_) {
        windowChanges_ = changes;
        onResize_();
    }
    for (const KeyEvent& event : decoder_.events()) {
        if (const Key* key = std::get_if<Key>(&event))
            keys_.push_back(*key);
        else if (const auto* answer = std::get_if<CellSizeAnswer>(&event))
            onCellSize_(*answer);
        else
            ::beep();
    }
    decoder_.events().clear();
    return any;
}

void TerminalInput::read(int timeoutMs) {
    throwIfStopped();
    if (drainCurses() || timeoutMs == 0)
        return;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_.wakeFd(), POLLIN, 0}};
    const int ready = poll(fds, 2, untilSilence(timeoutMs));
    if (ready < 0 && errno != EINTR)
        throwLost();
    if (fds[1].revents & POLLIN)
        signals_.drainWakes();
    throwIfStopped();
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
        throwLost();
    const bool reported = (fds[0].revents & POLLIN) != 0;
    const bool arrived = drainCurses();
    int waiting = 0;
    if (reported && !arrived && ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0)
        waiting = 0;
    if (lostCheck_.lostAfter(reported, arrived, waiting))
        throwLost();
}

// The wait, shortened so that a sequence begun is given up once silent for long enough.
int TerminalInput::untilSilence(int timeoutMs) const {
    if (!decoder_.inSequence())
        return timeoutMs;
    using namespace std::chrono;
    const auto left =
        duration_cast<milliseconds>(lastArrival_ + sequenceSilence - steady_clock::now());
    const int silenceMs = static_cast<int>(std::max<milliseconds::rep>(1, left.count() + 1));
    return timeoutMs < 0 ? silenceMs : std::min(timeoutMs, silenceMs);
}

std::optional<Key> TerminalInput::take() {
    if (keys_.empty())
        return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void TerminalInput::discard() {
    read(0);
    keys_.clear();
    // A sequence under way goes on being dropped: the rest of an answer is no key.
    decoder_.events().clear();
}

}  // namespace ww::terminal
