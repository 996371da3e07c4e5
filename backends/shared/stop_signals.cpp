/*
 * Turns the stop signals into plain calls on a thread: the constructor blocks them and starts a
 * thread that collects them with sigwait, and the destructor ends that thread before it puts the
 * old mask back.
 */
#include "backends/shared/stop_signals.h"

#include <pthread.h>

#include <utility>

namespace ww {

std::span<const int> stopSignals() {
    static constexpr int signals[] = {SIGINT, SIGTERM, SIGHUP};
    return signals;
}

StopSignalThread::StopSignalThread(std::function<void()> onStop) : onStop_(std::move(onStop)) {
    sigemptyset(&signals_);
    for (int signalNumber : stopSignals())
        sigaddset(&signals_, signalNumber);
    pthread_sigmask(SIG_BLOCK, &signals_, &previousMask_);
    thread_ = std::thread([this] {
        for (;;) {
            int signalNumber = 0;
            if (sigwait(&signals_, &signalNumber) != 0)
                continue;
            if (stopping_)
                return;
            received_ = true;
            onStop_();
        }
    });
}

StopSignalThread::~StopSignalThread() {
    stopping_ = true;
    // Sent to that thread alone to end its sigwait; stopping_ is set first, so it returns without
    // calling onStop_.
    pthread_kill(thread_.native_handle(), stopSignals().front());
    thread_.join();
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

}  // namespace ww
