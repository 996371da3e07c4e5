/*
 * Funnels stop signals, window changes and explicit wakes into one non-blocking pipe, where a byte
 * says only that something happened. Stops come through the callback given to StopSignalThread,
 * window changes through a handler chained in front of the one found. The reader empties the pipe,
 * then asks stopped() and windowChanges() what came.
 */
#include "backends/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace ww::terminal {

namespace {

// Read and written by the window-change handler, so plain atomics.
std::atomic<int> windowChangeWakeFd{-1};
std::atomic<unsigned> windowChangeCount{0};
struct sigaction cursesWindowChange {};

// Runs inside a signal handler too, so errno is put back for the code it interrupted. A full pipe
// loses the byte harmlessly, as those already in it keep the read end readable.
void writeWake(int fd) {
    const int savedErrno = errno;
    if (fd >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

// ncurses notes a resize in its own handler; this one also wakes the wait.
extern "C" void onWindowChange(int signalNumber) {
    const struct sigaction& curses = cursesWindowChange;
    if (curses.sa_flags & SA_SIGINFO) {
        if (curses.sa_sigaction != nullptr)
            curses.sa_sigaction(signalNumber, nullptr, nullptr);
    } else if (curses.sa_handler != SIG_DFL && curses.sa_handler != SIG_IGN &&
               curses.sa_handler != nullptr) {
        curses.sa_handler(signalNumber);
    }
    // Counted before the byte goes out, so that a reader it wakes already sees the new count.
    windowChangeCount.fetch_add(1);
    writeWake(windowChangeWakeFd.load());
}

}  // namespace

TerminalSignals::TerminalSignals() {
    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    readFd_ = pipeFds[0];
    writeFd_ = pipeFds[1];
    for (int signalNumber : stopSignals()) {
        struct sigaction found {};
        sigaction(signalNumber, nullptr, &found);
        found_.emplace_back(signalNumber, found);
    }
    struct sigaction foundWindowChange {};
    sigaction(SIGWINCH, nullptr, &foundWindowChange);
    found_.emplace_back(SIGWINCH, foundWindowChange);
    stops_ = std::make_unique<StopSignalThread>([fd = writeFd_] { writeWake(fd); });
}

TerminalSignals::~TerminalSignals() {
    // The settings first: a stop still pending when the mask is given back meets them.
    for (const auto& [signalNumber, found] : found_)
        sigaction(signalNumber, &found, nullptr);
    stops_.reset();
    // Cleared only after the old SIGWINCH setting is back and before the descriptors close, since
    // their numbers can be reused.
    windowChangeWakeFd = -1;
    ::close(readFd_);
    ::close(writeFd_);
}

void TerminalSignals::wakeOnWindowChange() {
    windowChangeWakeFd = writeFd_;
    struct sigaction action {};
    action.sa_handler = onWindowChange;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, &cursesWindowChange);
}

unsigned TerminalSignals::windowChanges() const {
    return windowChangeCount.load();
}

void TerminalSignals::wake() const {
    writeWake(writeFd_);
}

void TerminalSignals::drainWakes() const {
    char buffer[64];
    // Ends when the empty pipe makes read return -1 instead of blocking: 130 waiting bytes take
    // reads of 64, 64 and 2, then the failing one.
    while (read(readFd_, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace ww::terminal
