#pragma once
// Asks the terminal at start-up whether it shows pixels (sixel, the kitty graphics protocol) and
// how large its character cells are, reading the answers out of the input before any key.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ww::terminal {

/// The size of one character cell in screen pixels; 0 x 0 when unknown.
struct CellPixels {
    int width = 0, height = 0;
    /// Whether the terminal or the kernel told the size.
    /// Whether the terminal told the size.
    bool known() const { return width > 0 && height > 0; }
    friend bool operator==(const CellPixels&, const CellPixels&) = default;
};

/// The largest character cell and window, in screen pixels, that a real screen shows: a size
/// beyond them is taken as no answer.
inline constexpr int largestCellPixels = 512, largestWindowPixels = 16384;

/// What the terminal said of itself.
struct TerminalAnswers {
    bool answered = false;  // the device attributes came back: the probe is complete
    bool sixel = false;     // the device attributes name sixel graphics
    bool kitty = false;     // the kitty graphics query was answered with OK
    CellPixels cell;        // as the terminal reported it, when it did
    std::optional<std::uint32_t> background;  // its own background colour, 0xRRGGBB, if said
    friend bool operator==(const TerminalAnswers&, const TerminalAnswers&) = default;
};

/// The bytes that ask: the kitty graphics query, the cell size, the background colour, and last
/// the primary device attributes, which every terminal answers, so their answer ends the probe.
std::string_view probeQueries();

/// Reads the answers to probeQueries byte by byte; anything else between them is dropped.
class AnswerReader {
  public:
    /// Takes one byte; true once the device attributes have been read whole.
    bool feed(char byte);
    /// Takes bytes up to the end of the device attributes; how many it took.
    std::size_t feed(std::string_view bytes);
    /// Whether the device attributes have been read whole.
    bool complete() const { return complete_; }
    /// The bytes that bring a reader of keys to where this one stands inside a string (its
    /// introducer), so that it drops the rest; empty elsewhere.
    std::string resumption() const;
    /// What has been understood so far.
    const TerminalAnswers& answers() const { return answers_; }

  private:
    void keep(char byte);
    void finishSequence();
    enum class State { plain, escape, controlSequence, stringSequence, stringEscape };
    State state_ = State::plain;
    bool complete_ = false;
    char introducer_ = 0;
    std::string sequence_;
    TerminalAnswers answers_;
};

/// What ends a probe early: a wake on this pipe (-1 for none) after which stopped says so; a
/// wake that does not stop it is taken from the pipe by stopped.
struct ProbeInterruption {
    int wakeFd = -1;
    std::function<bool()> stopped = [] { return false; };
};

/// Sends probeQueries to outFd and reads the answers from inFd (a terminal) in blocks for at most
/// timeout, with echo and line editing off meanwhile. What came after the last answer in its
/// block (less than 128 bytes) is left in unread, to be read as typed; when the probe ends inside
/// a string that is still arriving, its introducer is, so that the rest is dropped as it comes.
TerminalAnswers probeTerminal(int inFd, int outFd, std::chrono::milliseconds timeout,
                              const ProbeInterruption& interruption, std::string& unread);

/// The cell size the kernel knows for the terminal on fd (TIOCGWINSZ), or 0 x 0.
CellPixels kernelCellPixels(int fd);

}  // namespace ww::terminal
