// Asking the terminal what it shows: the answers as terminals give them, and the probe on a real
// pseudo-terminal that answers like one, or not at all.

#include "backends/terminal/terminal_probe.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace ww::terminal {
namespace {

using namespace std::chrono_literals;

// Checks the reading of terminal replies at two levels. Canned byte strings go straight into an
// AnswerReader, and then probeTerminal runs on a pseudo-terminal whose master side is played by a
// second thread. AnsweringTerminal::probe joins the two sides and keeps what the screen got, what
// was read too far and the time taken, so its accessors mean something only after a probe. The
// last test asks the kernel for the cell size instead of the terminal.
TerminalAnswers read(const std::string& bytes, bool* complete = nullptr) {
    AnswerReader reader;
    bool done = false;
    // feed stands left of the || so that it runs for each byte. The other way round, the first
    // true would short-circuit the rest, and bytes after the closing answer would never reach the
    // reader.
    for (char byte : bytes)
        done = reader.feed(byte) || done;
    if (complete != nullptr)
        *complete = done;
    return reader.answers();
}

// The expected cell size wherever a reply gives none or one out of range.
constexpr CellPixels unknown{};

TEST(TerminalProbe, AnswersAsTerminalsGiveThem) {
    struct Case {
        const char* terminal;
        std::string answer;
        // In order: answered, sixel, kitty, cell size, background. The cell is width first
        // although the reply has the height first, so 6;22;11 becomes {11, 22}. The background is
        // 0xRRGGBB, or empty when no usable one came.
        TerminalAnswers expected;
    };
    // Each answer closes with device attributes, whose option 4 means sixel after 62, 63 or 65 but
    // not after 1. Colour channels may differ in length: ff/80/0 gives 0xff8000, and
    // 1212/3434/5656 gives 0x123456. A cell side of 512 is still accepted, 513 is not. Behind 300
    // semicolons the 4 is no longer seen, yet the reply still counts as an answer.
    const std::vector<Case> cases{
        {"xterm -ti vt340", "\033[?63;1;2;4;6;9;15;16;22;28c", {true, true, false, unknown, {}}},
        {"foot with its cell size",
         "\033[6;22;11t\033[?62;4;22c",
         {true, true, false, {11, 22}, {}}},
        {"kitty", "\033_Gi=31;OK\033\\\033[6;20;10t\033[?62;c", {true, false, true, {10, 20}, {}}},
        {"kitty's answer with BEL", "\033_Gi=31;OK\a\033[?62c", {true, false, true, unknown, {}}},
        {"a kitty refusal",
         "\033_Gi=31;EINVAL:bad\033\\\033[?62;22c",
         {true, false, false, unknown, {}}},
        {"both", "\033_Gi=31;OK\033\\\033[?65;4;6;22c", {true, true, true, unknown, {}}},
        {"xterm as a VT100", "\033[?1;2c", {true, false, false, unknown, {}}},
        {"a VT100 option 4 is not sixel", "\033[?1;4c", {true, false, false, unknown, {}}},
        {"keys and other answers between",
         "x\033P1$r0m\033\\\033]11;rgb:0/0/0\a\r\033[?62;4c",
         {true, true, false, unknown, 0x000000}},
        {"xterm's background",
         "\033]11;rgb:1212/3434/5656\033\\\033[?62c",
         {true, false, false, unknown, 0x123456}},
        {"a background in two digits each",
         "\033]11;rgb:ff/80/0\a\033[?62c",
         {true, false, false, unknown, 0xff8000}},
        {"a background with four channels",
         "\033]11;rgb:ff/80/00/00\a\033[?62c",
         {true, false, false, unknown, {}}},
        {"a background with five digits",
         "\033]11;rgb:fffff/0/0\a\033[?62c",
         {true, false, false, unknown, {}}},
        {"a background not in hex",
         "\033]11;rgb:zz/0/0\a\033[?62c",
         {true, false, false, unknown, {}}},
        {"a background in another form",
         "\033]11;rgba:ff/0/0/ff\a\033[?62c",
         {true, false, false, unknown, {}}},
        {"a cell size of nothing", "\033[6;0;0t\033[?62c", {true, false, false, unknown, {}}},
        {"the largest cell", "\033[6;512;512t\033[?62c", {true, false, false, {512, 512}, {}}},
        {"a cell too high", "\033[6;513;10t\033[?62c", {true, false, false, unknown, {}}},
        {"a cell too wide", "\033[6;20;513t\033[?62c", {true, false, false, unknown, {}}},
        {"a negative cell", "\033[6;-20;10t\033[?62c", {true, false, false, unknown, {}}},
        {"the largest int",
         "\033[6;2147483647;2147483647t\033[?62c",
         {true, false, false, unknown, {}}},
        {"beyond int", "\033[6;99999999999;10t\033[?62c", {true, false, false, unknown, {}}},
        {"a string of a megabyte before the answers",
         "\033_G" + std::string(1 << 20, 'A') + "\033\\\033[?62;4c",
         {true, true, false, unknown, {}}},
        {"device attributes past the kept length",
         "\033[?62" + std::string(300, ';') + "4c",
         {true, false, false, unknown, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal);
        bool complete = false;
        EXPECT_EQ(read(c.answer, &complete), c.expected);
        // Malformed and oversized replies must not keep the reader from recognising the device
        // attributes behind them.
        EXPECT_TRUE(complete);
    }
}

TEST(TerminalProbe, OnlyTheDeviceAttributesEndTheAnswers) {
    // Starts as true, so the false expected below can only have been written by read.
    bool complete = true;
    // The final c is missing, so the attributes stay unfinished. What came before them is kept:
    // kitty is already set while answered is not.
    const TerminalAnswers answers = read("\033_Gi=31;OK\033\\\033[6;20;10t\033[?62;4", &complete);
    EXPECT_FALSE(complete);
    EXPECT_FALSE(answers.answered);
    EXPECT_TRUE(answers.kitty);
}

// A pseudo-terminal whose far end plays the terminal: it reads the queries and answers them.
class AnsweringTerminal {
  public:
    AnsweringTerminal() {
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty");
        // As a program finds a terminal: echo on, input as it comes.
        termios settings{};
        tcgetattr(slave_, &settings);
        // With echo on at the start, a probe that left it on would send the answers back to the
        // master, where they would show up in screen().
        settings.c_lflag |= ECHO;
        // The answers contain no newline, so in canonical mode they would not become readable.
        settings.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        tcsetattr(slave_, TCSANOW, &settings);
        // Taken after the changes above, as this is the state the probe has to give back.
        tcgetattr(slave_, &before_);
    }
    ~AnsweringTerminal() {
        ::close(master_);
        ::close(slave_);
    }

    // Probes with the far end answering this (nothing: silent) once the queries are in.
    TerminalAnswers probe(const std::string& answer, std::chrono::milliseconds timeout) {
        // probeTerminal blocks the calling thread until it is answered or times out, so the far
        // end needs a thread of its own. screen_ has no lock: this thread alone writes it until
        // the join.
        std::thread far([&] {
            // Returns as soon as the queries are complete. After 2 s it goes on with whatever has
            // arrived.
            screen_ = readFromProgram(probeQueries().size(), 2s);
            if (!answer.empty()) {
                [[maybe_unused]] const ssize_t written =
                    write(master_, answer.data(), answer.size());
            }
        });
        const auto start = std::chrono::steady_clock::now();
        unread_.clear();
        const TerminalAnswers answers = probeTerminal(slave_, slave_, timeout, {}, unread_);
        // Measured before the join, so that waiting for the far thread does not count as probing
        // time.
        took_ = std::chrono::steady_clock::now() - start;
        far.join();
        // Anything echoed back would come now.
        screen_ += readFromProgram(1000, 100ms);
        return answers;
    }

    // What reached the screen.
    const std::string& screen() const { return screen_; }
    std::chrono::steady_clock::duration took() const { return took_; }
    // What the probe read after the last answer.
    const std::string& unread() const { return unread_; }
    // What waits to be read as keys.
    std::string keys() {
        std::string waiting;
        pollfd fd{slave_, POLLIN, 0};
        char byte = 0;
        // Takes single bytes until 50 ms pass without one. The bytes are consumed, so a second
        // call does not return them again. The :: picks the system call, which the helper named
        // read above would otherwise hide.
        while (poll(&fd, 1, 50) > 0 && ::read(slave_, &byte, 1) == 1)
            waiting += byte;
        return waiting;
    }
    bool settingsRestored() const {
        termios now{};
        tcgetattr(slave_, &now);
        // Compares the local flags and VMIN only, which include the echo and canonical bits set in
        // the constructor.
        return now.c_lflag == before_.c_lflag && now.c_cc[VMIN] == before_.c_cc[VMIN];
    }

  private:
    // Ends at atMost bytes or after the wait, whichever is first. Chunks are appended whole, so
    // the result can be longer than atMost.
    std::string readFromProgram(std::size_t atMost, std::chrono::milliseconds wait) {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (got.size() < atMost && std::chrono::steady_clock::now() < deadline) {
            pollfd fd{master_, POLLIN, 0};
            // Short slices of 10 ms let the loop look at its deadline even when nothing arrives.
            if (poll(&fd, 1, 10) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    int master_ = -1, slave_ = -1;
    termios before_{};
    std::string screen_;
    std::string unread_;
    std::chrono::steady_clock::duration took_{};
};

// Where the probe ends inside a string, the keys' reader is put inside it too.
TEST(TerminalProbe, AStringCutOffIsResumedByItsIntroducer) {
    struct Case {
        const char* what;
        std::string bytes, resumption;
    };
    // Only the introducer is given back, not the text already read: "\033_Gi=31;O" leaves "\033_".
    // An Esc pending inside the string is added, since a backslash after it would end the string.
    // Control sequences and a lone Esc leave nothing.
    const std::vector<Case> cases{
        {"nothing", "", ""},
        {"an APC string", "\033_Gi=31;O", "\033_"},
        {"a DCS string", "\033P>|XTe", "\033P"},
        {"an OSC string", "\033]11;rgb", "\033]"},
        {"a PM string", "\033^x", "\033^"},
        {"Esc inside a string", "\033_Gi=31;OK\033", "\033_\033"},
        {"a string that ended", "\033_Gi=31;OK\033\\", ""},
        {"a control sequence cut short", "\033[6;20", ""},
        {"a lone Esc", "\033", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerReader reader;
        reader.feed(c.bytes);
        EXPECT_EQ(reader.resumption(), c.resumption);
    }
}

TEST(TerminalProbe, ReadsTheAnswersOfARealTerminalAndLeavesTheKeysAfterThem) {
    struct Case {
        const char* terminal;
        std::string answer;
        TerminalAnswers expected;
    };
    const std::vector<Case> cases{
        {"sixel", "\033[?63;1;2;4;6;9;15;16;22;28c", {true, true, false, unknown, {}}},
        {"kitty",
         "\033_Gi=31;OK\033\\\033[6;20;10t\033[?62;22c",
         {true, false, true, {10, 20}, {}}},
        {"neither", "\033[?62;22c", {true, false, false, unknown, {}}},
        {"a background",
         "\033]11;rgb:0000/0000/0000\033\\\033[?62;22c",
         {true, false, false, unknown, 0x000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal);
        AnsweringTerminal terminal;
        // A key typed right after the answers must stay for the game.
        EXPECT_EQ(terminal.probe(c.answer + "j", 10s), c.expected);
        // Half the timeout given above: staying below it shows that the device attributes ended
        // the probe, not the clock.
        EXPECT_LT(terminal.took(), 5s) << "waited for the end although the terminal answered";
        EXPECT_EQ(terminal.screen(), probeQueries()) << "the answers were echoed";
        // The j may have been read together with the answers or may still wait in the terminal.
        // Either is fine as long as it turns up exactly once.
        EXPECT_EQ(terminal.unread() + terminal.keys(), "j") << "the key is lost";
        EXPECT_TRUE(terminal.settingsRestored());
    }
}

TEST(TerminalProbe, ASilentTerminalEndsTheProbeAfterTheTimeoutWithNothingLeft) {
    AnsweringTerminal terminal;
    // With an empty answer the far thread reads the queries and writes nothing, so the result
    // stays at its defaults.
    EXPECT_EQ(terminal.probe("", 300ms), TerminalAnswers{});
    EXPECT_EQ(terminal.screen(), probeQueries());
    EXPECT_EQ(terminal.unread() + terminal.keys(), "");
    EXPECT_TRUE(terminal.settingsRestored());
}

TEST(TerminalProbe, TheKernelsCellSizeLeavesTheInnerBorderOut) {
    struct Case {
        winsize size;
        CellPixels expected;
    };
    // xterm counts its border of 2 pixels on each side in.
    const std::vector<Case> cases{
        {{40, 100, 1004, 804}, {10, 20}},     {{25, 80, 0, 0}, unknown},
        {{32, 32, 16384, 16384}, {512, 512}}, {{25, 80, 16385, 400}, unknown},
        {{25, 80, 640, 16385}, unknown},      {{25, 80, 65535, 65535}, unknown},
        {{1, 1, 16384, 16384}, unknown},
    };
    for (const Case& c : cases) {
        int master = -1, slave = -1;
        // openpty takes a pointer to non-const, and the case is const.
        winsize size = c.size;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        EXPECT_EQ(kernelCellPixels(slave), c.expected);
        ::close(master);
        ::close(slave);
    }
}

}  // namespace
}  // namespace ww::terminal
