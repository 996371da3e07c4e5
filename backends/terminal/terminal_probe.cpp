#include "backends/terminal/terminal_probe.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <vector>

namespace ww::terminal {

namespace {

constexpr char escape = '\033';
// Every answer the game asks for is shorter: the rest of a longer one is dropped unread.
constexpr std::size_t longestKeptSequence = 256;
// What is read after the last answer goes back to curses, whose queue for that holds 137 bytes.
constexpr std::size_t probeBlock = 128;
// A string read this recently when the probe ends is still arriving, not cut short.
constexpr std::chrono::milliseconds stillArriving{100};

// The numbers of a control sequence's parameters, "63;1;4" -> {63, 1, 4}; empty ones are 0.
std::vector<int> parameters(std::string_view text) {
    std::vector<int> numbers;
    while (true) {
        const std::size_t end = std::min(text.find(';'), text.size());
        int number = 0;
        std::from_chars(text.data(), text.data() + end, number);
        numbers.push_back(number);
        if (end == text.size())
            return numbers;
        text.remove_prefix(end + 1);
    }
}

// "RRRR/GGGG/BBBB", each of 1 to 4 hex digits, as 0xRRGGBB; nothing for anything else.
std::optional<std::uint32_t> rgbColour(std::string_view text) {
    std::uint32_t rgb = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const std::size_t end = std::min(text.find('/'), text.size());
        if ((end == text.size()) != (channel == 2) || end < 1 || end > 4)
            return std::nullopt;
        unsigned value = 0;
        const auto [stop, error] = std::from_chars(text.data(), text.data() + end, value, 16);
        if (error != std::errc{} || stop != text.data() + end)
            return std::nullopt;
        const unsigned most = (1u << (4 * end)) - 1;
        rgb = rgb << 8 | (value * 255 + most / 2) / most;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return rgb;
}

bool within(int pixels) {
    return pixels >= 1 && pixels <= largestCellPixels;
}

}  // namespace

std::string_view probeQueries() {
    // A one-pixel image that is only checked, never stored (a=q), under an id of our own.
    return "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\"
           "\033[16t"
           "\033]11;?\033\\"
           "\033[c";
}

std::size_t AnswerReader::feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (feed(bytes[i])) {
            complete_ = true;
            return i + 1;
        }
    }
    return bytes.size();
}

bool AnswerReader::feed(char byte) {
    switch (state_) {
        case State::plain:
            if (byte == escape)
                state_ = State::escape;
            return false;
        case State::escape:
            sequence_.clear();
            introducer_ = byte;
            if (byte == '[') {
                state_ = State::controlSequence;
            } else if (byte == '_' || byte == 'P' || byte == ']' || byte == '^') {
                state_ = State::stringSequence;
            } else {
                state_ = byte == escape ? State::escape : State::plain;
            }
            return false;
        case State::controlSequence:
            if (byte >= 0x40 && byte <= 0x7e) {
                sequence_ += byte;  // the final byte, past the bound too
                state_ = State::plain;
                finishSequence();
                return answers_.answered;
            }
            keep(byte);
            return false;
        case State::stringSequence:
            if (byte == escape) {
                state_ = State::stringEscape;
            } else if (byte == '\a') {
                state_ = State::plain;
                finishSequence();
            } else {
                keep(byte);
            }
            return false;
        case State::stringEscape:
            // ESC \ ends the string; any other escape starts a new sequence.
            finishSequence();
            state_ = State::escape;
            if (byte == '\\')
                state_ = State::plain;
            else
                return feed(byte);
            return false;
    }
    return false;
}

std::string AnswerReader::resumption() const {
    // Only a string can be long enough to outlast the probe; a control sequence cut off is one
    // that was cut short.
    const std::string start{escape, introducer_};
    if (state_ == State::stringSequence)
        return start;
    if (state_ == State::stringEscape)
        return start + escape;
    return {};
}

void AnswerReader::keep(char byte) {
    if (sequence_.size() < longestKeptSequence)
        sequence_ += byte;
}

void AnswerReader::finishSequence() {
    const std::string_view text = sequence_;
    if (introducer_ == '[' && text.size() >= 2 && text.front() == '?' && text.back() == 'c') {
        // Primary device attributes: a terminal class (62 and up for the VT220's family, whose
        // attributes follow) and its attributes, 4 being sixel graphics.
        const std::vector<int> numbers = parameters(text.substr(1, text.size() - 2));
        answers_.answered = true;
        if (numbers.front() >= 60) {
            for (std::size_t i = 1; i < numbers.size(); ++i)
                answers_.sixel = answers_.sixel || numbers[i] == 4;
        }
    } else if (introducer_ == '[' && text.size() >= 2 && text.back() == 't') {
        const std::vector<int> numbers = parameters(text.substr(0, text.size() - 1));
        if (numbers.size() == 3 && numbers[0] == 6 && within(numbers[1]) && within(numbers[2]))
            answers_.cell = CellPixels{numbers[2], numbers[1]};
    } else if (introducer_ == '_' && text.starts_with("Gi=31") && text.ends_with(";OK")) {
        answers_.kitty = true;
    } else if (introducer_ == ']' && text.starts_with("11;rgb:")) {
        answers_.background = rgbColour(text.substr(7));
    }
}

TerminalAnswers probeTerminal(int inFd, int outFd, std::chrono::milliseconds timeout,
                              const ProbeInterruption& interruption, std::string& unread) {
    termios saved{};
    const bool haveSaved = tcgetattr(inFd, &saved) == 0;
    if (haveSaved) {
        // The answers must not show on the screen, and must come as they arrive.
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        quiet.c_cc[VMIN] = 1;
        quiet.c_cc[VTIME] = 0;
        tcsetattr(inFd, TCSANOW, &quiet);
    }
    AnswerReader reader;
    std::string_view queries = probeQueries();
    while (!queries.empty()) {
        const ssize_t written = write(outFd, queries.data(), queries.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        queries.remove_prefix(static_cast<std::size_t>(written));
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    auto lastRead = Clock::time_point{};
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd fds[2] = {{inFd, POLLIN, 0}, {interruption.wakeFd, POLLIN, 0}};
        const int ready =
            poll(fds, interruption.wakeFd >= 0 ? 2 : 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || ((fds[1].revents & POLLIN) != 0 && interruption.stopped()))
            break;
        if ((fds[0].revents & POLLIN) == 0) {
            if (fds[0].revents != 0)
                break;
            continue;
        }
        char block[probeBlock];
        const ssize_t got = read(inFd, block, sizeof block);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        lastRead = Clock::now();
        const std::string_view bytes(block, static_cast<std::size_t>(got));
        if (const std::size_t end = reader.feed(bytes); reader.complete()) {
            // What came after the last answer is typed: it goes on to the keys.
            unread.assign(bytes.substr(end));
            break;
        }
    }
    if (!reader.complete() && Clock::now() - lastRead < stillArriving)
        unread = reader.resumption();
    if (haveSaved)
        tcsetattr(inFd, TCSANOW, &saved);
    return reader.answers();
}

CellPixels kernelCellPixels(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0 ||
        size.ws_xpixel > largestWindowPixels || size.ws_ypixel > largestWindowPixels) {
        return {};
    }
    // Some terminals count their inner border in: the whole division drops it.
    const int width = size.ws_xpixel / size.ws_col, height = size.ws_ypixel / size.ws_row;
    if (!within(width) || !within(height))
        return {};
    return CellPixels{width, height};
}

}  // namespace ww::terminal
