#pragma once
// The signals a terminal session takes: the stop signals and a changed window size, each turned
// into a byte on a pipe that wakes the input's wait.

#include <signal.h>

#include <memory>
#include <utility>
#include <vector>

#include "backends/shared/stop_signals.h"

namespace ww::terminal {

/// Takes the stop signals on a thread of their own for one session and gives back, when
/// destroyed, the signal settings it found (ncurses puts in handlers of its own).
class TerminalSignals {
  public:
    /// Before ncurses starts, so that a stop that comes while it sets up is still taken.
    TerminalSignals();
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    /// Wakes the wait on a window change too, passing it on to ncurses' handler, which it
    /// must have put in by now.
    void wakeOnWindowChange();
    /// The pipe end that becomes readable on a stop or a window change.
    int wakeFd() const { return readFd_; }
    /// Wakes the wait from any thread.
    void wake() const;
    /// Empties the pipe after a wake.
    void drainWakes() const;
    /// Whether a stop signal has come.
    bool stopped() const { return stops_->received(); }
    /// How many window changes have come in this session so far.
    unsigned windowChanges() const;

  private:
    int readFd_ = -1, writeFd_ = -1;
    std::vector<std::pair<int, struct sigaction>> found_;
    std::unique_ptr<StopSignalThread> stops_;
};

}  // namespace ww::terminal
