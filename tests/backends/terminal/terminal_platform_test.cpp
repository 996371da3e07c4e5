// The terminal platform on a real pseudo-terminal: bytes as a terminal sends them go in, keys
// come out; signals and a closed terminal end the wait and give the settings back.

#include "backends/terminal/terminal_platform.h"

#include "platform/join_code.h"
#include "platform/key_inbox.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ww {
namespace {

using namespace std::chrono_literals;

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// What the child reports, one line at a time, through a pipe.
void report(int fd, const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = write(fd, text.data(), text.size());
}

// How the child's terminal is set up.
struct ChildSetup {
    const char* term = "xterm-256color";
    const char* locale = nullptr;  // LC_ALL, when given
    bool editCursor = false;       // a line entry's cursor, in overwrite and then insert mode
    std::vector<Key> delivered;    // keys another thread delivers 3 s after the picture
    std::optional<JoinCode> join;  // a show's code beside the picture
    std::string notice;            // a notice another thread delivers 3 s after the picture
    unsigned short lines = 25, columns = 80;
};

// Runs the platform in a child on a new 80 x 25 pseudo-terminal. The child opens the platform,
// shows an empty picture and reads keys, reporting each as "key CODE SCAN"; a ProgramEnd is
// reported as "end STATUS", and after close() whether the terminal settings are as before.
class PlatformOnPty {
  public:
    explicit PlatformOnPty(int keysToRead, bool noHangUp = false, ChildSetup setup = {}) {
        int results[2];
        if (pipe(results) != 0)
            throw std::runtime_error("pipe");
        winsize size{};
        size.ws_row = setup.lines;
        size.ws_col = setup.columns;
        child_ = forkpty(&master_, nullptr, nullptr, &size);
        if (child_ < 0)
            throw std::runtime_error("forkpty");
        if (child_ == 0) {
            ::close(results[0]);
            if (noHangUp) {
                // Without a controlling terminal no hang-up signal comes when it goes. Giving
                // it up signals this process's own group, which ignores that one signal.
                signal(SIGHUP, SIG_IGN);
                ioctl(STDIN_FILENO, TIOCNOTTY);
                signal(SIGHUP, SIG_DFL);
            }
            runChild(results[1], keysToRead, setup);
        }
        ::close(results[1]);
        results_ = results[0];
    }
    ~PlatformOnPty() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        if (master_ >= 0)
            ::close(master_);
        ::close(results_);
    }

    // Waits until the child has drawn its first picture.
    void waitUntilShown() {
        readOutputUntil([this] { return output_.find("ready") != npos; });
    }
    // Types bytes as a terminal sends them, then lets them settle.
    void type(const std::string& bytes, std::chrono::milliseconds pause = 150ms) {
        [[maybe_unused]] const ssize_t written = write(master_, bytes.data(), bytes.size());
        readOutputFor(pause);
    }
    // Reads what the child writes to its terminal until it has written this text (a minute at
    // most); whether it has.
    bool waitForOutput(const std::string& text) {
        readOutputUntil([&] { return terminal_.find(text) != npos; });
        return terminal_.find(text) != npos;
    }
    void closeTerminal() {
        ::close(master_);
        master_ = -1;
    }
    pid_t child() const { return child_; }
    // Everything the child reported, once it has ended (or after a minute).
    std::string finish() {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        int status = 0;
        while (waitpid(child_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return reports() + "still running\n";
            readOutputFor(20ms);
        }
        child_ = -1;
        return reports();
    }
    // What the child wrote to its terminal.
    const std::string& terminalOutput() const { return terminal_; }

  private:
    static constexpr auto npos = std::string::npos;

    [[noreturn]] static void runChild(int results, int keysToRead, const ChildSetup& setup) {
        setenv("TERM", setup.term, 1);
        unsetenv("COLORTERM");
        if (setup.locale != nullptr)
            setenv("LC_ALL", setup.locale, 1);
        termios before{};
        tcgetattr(STDIN_FILENO, &before);
        std::string whyNot;
        std::unique_ptr<Platform> platform =
            createTerminalPlatform(whyNot, std::nullopt, setup.join);
        if (!platform) {
            report(results, "no platform: " + whyNot);
            _exit(1);
        }
        static Picture picture{};
        static TextMap text{};
        try {
            platform->open();
            std::optional<EditCursor> cursor;
            if (setup.editCursor)
                cursor = EditCursor{3, 5, false};
            platform->present(ScreenView{picture, text, cursor}, PresentMoment::keyWait);
            report(results, "ready");
            std::thread delivering;
            if (!setup.delivered.empty() || !setup.notice.empty()) {
                delivering = std::thread([&] {
                    // Long enough for the wait to block for good, past every timeout of its.
                    std::this_thread::sleep_for(3s);
                    if (!setup.notice.empty())
                        platform->keyInbox()->deliverNotice(setup.notice);
                    if (!setup.delivered.empty())
                        platform->keyInbox()->deliverKeys(setup.delivered);
                });
                delivering.detach();
            }
            for (int i = 0; i < keysToRead; ++i) {
                const Key key = platform->waitKey();
                report(results, "key " + std::to_string(key.code) + " " + std::to_string(key.scan));
                if (cursor) {
                    cursor->insert = !cursor->insert;
                    platform->present(ScreenView{picture, text, cursor}, PresentMoment::keyWait);
                }
            }
        } catch (const ProgramEnd& end) {
            report(results, "end " + std::to_string(end.exitStatus));
        }
        platform->close();
        termios after{};
        if (tcgetattr(STDIN_FILENO, &after) == 0) {
            report(results, sameSettings(before, after) ? "settings restored" : "settings changed");
        }
        _exit(0);
    }

    std::string reports() {
        char buffer[4096];
        for (;;) {
            pollfd fd{results_, POLLIN, 0};
            if (poll(&fd, 1, 0) <= 0)
                break;
            const ssize_t got = read(results_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            output_.append(buffer, static_cast<std::size_t>(got));
        }
        return output_;
    }
    void readOutputFor(std::chrono::milliseconds duration) {
        const auto deadline = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < deadline)
            drainTerminal(5);
        reports();
    }
    void readOutputUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            drainTerminal(10);
            reports();
        }
    }
    // The child blocks once the terminal's buffer is full: keep reading what it writes.
    void drainTerminal(int timeoutMs) {
        if (master_ < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return;
        }
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0)
            return;
        char buffer[8192];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got > 0)
            terminal_.append(buffer, static_cast<std::size_t>(got));
    }

    int master_ = -1;
    int results_ = -1;
    pid_t child_ = -1;
    std::string output_;
    std::string terminal_;
};

TEST(TerminalPlatform, TerminalBytesBecomeTheGamesKeys) {
    struct Typed {
        std::string bytes;
        std::string key;  // as the child reports it; empty where no key may come
    };
    const std::vector<Typed> typed{
        {"j", "key 106 0"},
        {"\xc3\xa4", "key 132 0"},   // ä
        {"\xe2\x82\xac", ""},        // € is not in code page 437
        {"\xff", ""},                // not UTF-8 at all
        {"\xc3", ""},                // a sequence cut off by the next key
        {"\x1b[1;5D", "key 0 115"},  // Ctrl+Left
        {"\x1bOP", "key 0 59"},      // F1
        {"\x1b[3~", "key 0 83"},     // Del
        {"\x1b[1;2Q", "key 0 85"},   // Shift+F2
        {"\x1b", "key 27 0"},        // a lone Esc
        {"\x1b\x61", "key 0 30"},    // Alt+A
        {"\x03", "key 3 0"},         // Ctrl+C, no signal
        {"\x7f", "key 8 0"},         // Backspace
        {"\r", "key 13 0"},
        {"\t", "key 9 0"},
    };
    int keys = 0;
    std::string expected = "ready\n";
    for (const Typed& t : typed) {
        if (t.key.empty())
            continue;
        ++keys;
        expected += t.key + "\n";
    }
    PlatformOnPty pty(keys);
    pty.waitUntilShown();
    const std::size_t before = pty.terminalOutput().size();
    for (const Typed& t : typed)
        pty.type(t.bytes);
    EXPECT_EQ(pty.finish(), expected + "settings restored\n");
    EXPECT_NE(pty.terminalOutput().find('\a', before), std::string::npos) << "no beep for the euro";
}

TEST(TerminalPlatform, KeysDeliveredFromAnotherThreadWakeTheWait) {
    ChildSetup setup;
    setup.delivered = {characterKey('b'), extendedKey(scan::del)};
    PlatformOnPty pty(2, false, setup);
    pty.waitUntilShown();
    EXPECT_EQ(pty.finish(), "ready\nkey 98 0\nkey 0 83\nsettings restored\n");
}

// A seat's take-over, told from the show's thread while the game waits for a key, shows under
// the code beside the picture at once.
TEST(TerminalPlatform, ANoticeDeliveredFromAnotherThreadShowsUnderTheCode) {
    ChildSetup setup;
    setup.join = JoinCode{"http://10.1.2.3:9/xyz", 5, std::vector<std::uint8_t>(25, 1)};
    setup.notice = "Spieler 2 spielt jetzt an einem anderen Handy.";
    setup.lines = 30;
    setup.columns = 90;
    PlatformOnPty pty(1, false, setup);
    pty.waitUntilShown();
    ASSERT_TRUE(pty.waitForOutput("scannen"));
    EXPECT_EQ(pty.terminalOutput().find("anderen"), std::string::npos);
    EXPECT_TRUE(pty.waitForOutput("anderen")) << pty.terminalOutput();
    pty.type("x");
    EXPECT_EQ(pty.finish(), "ready\nkey 120 0\nsettings restored\n");
}

TEST(TerminalPlatform, StopSignalsEndTheWaitAndGiveTheTerminalBack) {
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        PlatformOnPty pty(1);
        pty.waitUntilShown();
        kill(pty.child(), signalNumber);
        EXPECT_EQ(pty.finish(), "ready\nend 0\nsettings restored\n");
    }
}

TEST(TerminalPlatform, ALostTerminalEndsTheWait) {
    // With the hang-up signal and without it: reading alone must notice.
    for (bool noHangUp : {false, true}) {
        SCOPED_TRACE(noHangUp);
        PlatformOnPty pty(1, noHangUp);
        pty.waitUntilShown();
        pty.closeTerminal();
        const std::string reports = pty.finish();
        EXPECT_EQ(reports.rfind("ready\nend 1\n", 0), 0u) << reports;
    }
}

// The cursor's shape goes out with the screen updates, inside the alternate screen: not at the
// end, after the terminal has left it.
TEST(TerminalPlatform, CursorShapeReachesTheTerminalWithTheUpdates) {
    ChildSetup setup;
    setup.editCursor = true;
    PlatformOnPty pty(1, false, setup);
    pty.waitUntilShown();
    pty.type("");
    const std::size_t beforeKey = pty.terminalOutput().size();
    pty.type("x");
    pty.finish();
    const std::string& out = pty.terminalOutput();
    const std::size_t enter = out.find("\x1b[?1049h"), leave = out.rfind("\x1b[?1049l");
    const std::size_t overwrite = out.find("\x1b[4 q"), insert = out.find("\x1b[2 q");
    const std::size_t reset = out.rfind("\x1b[2 q");
    const std::size_t cursorCell = out.find("\x1b[3;25H");  // row 3, column 5 of the 40 x 25
    ASSERT_NE(enter, std::string::npos);
    ASSERT_NE(leave, std::string::npos);
    ASSERT_NE(overwrite, std::string::npos);
    ASSERT_NE(insert, std::string::npos);
    ASSERT_NE(cursorCell, std::string::npos);
    EXPECT_LT(enter, overwrite);
    EXPECT_LT(overwrite, beforeKey) << "the overwrite shape waits for a later update";
    EXPECT_LT(std::max(overwrite, cursorCell) - std::min(overwrite, cursorCell), 40u)
        << "the shape is not sent with the move to the edit cell";
    EXPECT_GE(insert, beforeKey);
    EXPECT_LT(insert, reset) << "no reset after insert mode";
    EXPECT_LT(reset, leave);
}

TEST(TerminalPlatform, NotATerminalIsRefusedWithAReason) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int savedInput = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    std::string whyNot;
    const auto platform = createTerminalPlatform(whyNot);
    dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_EQ(platform, nullptr);
    EXPECT_NE(whyNot.find("not a terminal"), std::string::npos) << whyNot;
}

}  // namespace
}  // namespace ww
