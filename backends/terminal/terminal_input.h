#pragma once
// What is typed in the terminal, as the game's keys: read from ncurses when the wait wakes,
// with a stop signal, a resize and a lost terminal told apart.

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <span>

#include "backends/terminal/terminal_keys.h"
#include "backends/terminal/terminal_signals.h"
#include "platform/platform.h"

namespace ww::terminal {

/// The reason and exit status of the end when the terminal is gone.
inline constexpr const char* lostTerminal = "the terminal was lost";
inline constexpr int lostTerminalStatus = 1;

/// Tells a terminal that has gone (end of file, which poll reports as input forever) from a
/// wake that simply found nothing to read.
class LostTerminalCheck {
  public:
    /// After a wait: whether input was reported, whether any came, and how many bytes the
    /// kernel says are waiting (0 when it cannot say). True once the terminal is taken as lost.
    bool lostAfter(bool reported, bool arrived, int waiting);

  private:
    int emptyWakes_ = 0;
};

/// The keys of one curses session, with the terminal's own key sequences looked up.
class TerminalInput {
  public:
    /// onResize draws again after a change of the window (its cells or its pixels); onCellSize
    /// takes the terminal's answers to the question for its cell size.
    TerminalInput(const TerminalSignals& signals, std::function<void()> onResize,
                  std::function<void(CellSizeAnswer)> onCellSize);

    /// Takes what has been typed; with a timeout in milliseconds (-1 for none) blocks until
    /// something comes, a signal or a resize, or the time is up. Throws ProgramEnd on a stop
    /// or a lost terminal.
    void read(int timeoutMs);
    /// Queues keys that came another way behind those typed so far.
    void queue(std::span<const Key> keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
    /// The oldest key taken in, if any.
    std::optional<Key> take();
    /// Whether keys have been taken in.
    bool empty() const { return keys_.empty(); }
    /// Throws ProgramEnd when a stop signal has come (as a lost terminal when it has gone).
    void throwIfStopped() const;
    /// Whether the end came because the terminal was lost.
    bool lost() const { return lost_; }
    /// Forgets every key taken in; what is left of a sequence begun is still dropped.
    void discard();

  private:
    bool drainCurses();
    int untilSilence(int timeoutMs) const;

    const TerminalSignals& signals_;
    std::function<void()> onResize_;
    std::function<void(CellSizeAnswer)> onCellSize_;
    unsigned windowChanges_ = 0;  // as last seen
    KeyDecoder decoder_;
    std::deque<Key> keys_;
    [[noreturn]] void throwLost() const;

    std::chrono::steady_clock::time_point lastArrival_{};
    LostTerminalCheck lostCheck_;
    mutable bool lost_ = false;
};

}  // namespace ww::terminal
