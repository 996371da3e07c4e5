#pragma once
// The signals that end the game as a closed window does, for the backends that take them.
// POSIX, so it stays outside the core.

#include <signal.h>

#include <atomic>
#include <functional>
#include <span>
#include <thread>

namespace ww {

/// SIGINT, SIGTERM and SIGHUP: each ends the game on the normal road, with status 0.
std::span<const int> stopSignals();

/// Takes the stop signals on a thread of its own with sigwait and calls onStop for each, so
/// that the waiting thread can be woken without a race. Blocks them in the calling thread
/// (create it before other threads start, so that they inherit the mask) until destroyed.
class StopSignalThread {
  public:
    explicit StopSignalThread(std::function<void()> onStop);
    ~StopSignalThread();
    StopSignalThread(const StopSignalThread&) = delete;
    StopSignalThread& operator=(const StopSignalThread&) = delete;

    /// Whether a stop signal has come.
    bool received() const { return received_; }

  private:
    sigset_t signals_;
    sigset_t previousMask_;
    std::function<void()> onStop_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> received_{false};
    std::thread thread_;
};

}  // namespace ww
