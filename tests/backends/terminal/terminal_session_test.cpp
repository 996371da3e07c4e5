// Writing to a terminal that reads slowly or not at all: everything arrives when it reads, and a
// write that is told to give up returns at once instead of waiting for it.

#include "backends/terminal/terminal_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace ww::terminal {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t picture = 4 << 20;  // far more than a terminal's buffers hold

// How the write went: the child's exit status (0 all written, 1 given up, 2 the blocking mode
// not given back) and how many bytes the terminal received.
struct WriteResult {
    int status = -1;
    std::size_t received = 0;
};

// Runs the write in a child whose standard output is a new pseudo-terminal, read or not.
WriteResult writeInChild(bool terminalReads, bool giveUpSoon) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        ::close(master);
        dup2(slave, STDOUT_FILENO);
        const int flagsBefore = fcntl(STDOUT_FILENO, F_GETFL);
        const auto start = Clock::now();
        const bool all = writeToTerminal(
            std::string(picture, 'x'), [&] { return giveUpSoon && Clock::now() - start > 100ms; });
        if (fcntl(STDOUT_FILENO, F_GETFL) != flagsBefore)
            _exit(2);
        _exit(all ? 0 : 1);
    }
    ::close(slave);
    WriteResult result;
    char buffer[65536];
    const auto deadline = Clock::now() + 60s;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0 && Clock::now() < deadline) {
        pollfd out{master, POLLIN, 0};
        if (!terminalReads || poll(&out, 1, 10) <= 0) {
            usleep(10000);
            continue;
        }
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got > 0)
            result.received += static_cast<std::size_t>(got);
    }
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    // What the terminal still holds once the child has gone.
    for (ssize_t got = 0; terminalReads && (got = read(master, buffer, sizeof buffer)) > 0;)
        result.received += static_cast<std::size_t>(got);
    ::close(master);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(TerminalSession, AWriteWaitsForTheTerminalAndGivesUpWhenTold) {
    const WriteResult read = writeInChild(true, false);
    EXPECT_EQ(read.status, 0) << "not all written, or the blocking mode was not given back";
    EXPECT_EQ(read.received, picture) << "bytes lost on the way";
    // A terminal that never reads: without giving up the child would wait for ever.
    const WriteResult stuck = writeInChild(false, true);
    EXPECT_EQ(stuck.status, 1) << "the write did not give up";
}

}  // namespace
}  // namespace ww::terminal
