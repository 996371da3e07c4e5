#include "backends/terminal/terminal_platform.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "backends/shared/key_mailbox.h"
#include "backends/shared/local_clock.h"
#include "backends/terminal/terminal_choice.h"
#include "backends/terminal/terminal_input.h"
#include "backends/terminal/terminal_pixels.h"
#include "backends/terminal/terminal_probe.h"
#include "backends/terminal/terminal_renderer.h"
#include "backends/terminal/terminal_session.h"
#include "backends/terminal/terminal_signals.h"

// Last: term.h defines its capability names (lines, columns, ...) as macros.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace ww {

namespace {

using namespace terminal;

// F2: the game gives it no meaning.
constexpr Key joinCodeKey = extendedKey(scan::f1 + 1);
// Local terminals answer within milliseconds; this leaves room for a slow connection.
constexpr std::chrono::milliseconds probeTimeout{500};

// One session at a time, from open() to close(): the signals, the ncurses session, its frames
// and its keys, set up in this order and ended in the reverse one.
class TerminalPlatform final : public Platform {
  public:
    TerminalPlatform(TerminalChoice choice, std::optional<JoinCode> join)
        : choice_(std::move(choice)), join_(std::move(join)) {}
    ~TerminalPlatform() override { close(); }

    void open() override;
    void close() override;
    void present(const ScreenView& view, PresentMoment moment) override;
    std::optional<Key> pollKey() override;
    Key waitKey() override;
    void discardTypedKeys() override;
    int centisecondsSinceMidnight() override { return localCentisecondsSinceMidnight(); }
    void beep() override { ::beep(); }
    void hold(std::chrono::milliseconds duration) override;
    KeyInbox* keyInbox() override { return &mailbox_; }

  private:
    void probePixels();
    void takeDeliveredKeys();
    std::optional<Key> pollTypedKey();
    Key waitTypedKey();
    void showCodeUntilEnter();
    void read(int timeoutMs);
    bool blind() const { return renderer_->blind(); }

    TerminalChoice choice_;
    std::optional<JoinCode> join_;
    std::unique_ptr<TerminalSignals> signals_;
    std::unique_ptr<CursesSession> session_;
    std::unique_ptr<TerminalRenderer> renderer_;
    std::unique_ptr<TerminalInput> input_;
    // Keys delivered from other threads; they wake the wait through the signals' pipe, which
    // is there while the mailbox is open.
    KeyMailbox mailbox_{[this] { signals_->wake(); }};
    bool codeOffered_ = false;  // the code's own screen, where it has no room, before the game
    // Pixels asked for on a terminal that did not say it shows them: said at the end.
    bool unconfirmedPixels_ = false;
};

void TerminalPlatform::open() {
    if (session_)
        return;
    signals_ = std::make_unique<TerminalSignals>();
    try {
        session_ = std::make_unique<CursesSession>(choice_.term);
    } catch (...) {
        signals_.reset();
        throw;
    }
    renderer_ = std::make_unique<TerminalRenderer>(choice_.term, choice_.unicode, choice_.graphics,
                                                   session_->capabilities(),
                                                   [this] { return signals_->stopped(); });
    if (join_)
        renderer_->showJoin(*join_);
    input_ = std::make_unique<TerminalInput>(
        *signals_, [this] { renderer_->resized(); },
        [this](CellSizeAnswer answer) { renderer_->cellAnswered(answer); });
    signals_->wakeOnWindowChange();
    mailbox_.open();
    if (choice_.graphics == GraphicsChoice::automatic || choice_.graphics == GraphicsChoice::pixels)
        probePixels();
}

// On the alternate screen, whose first picture paints over anything a terminal printed of the
// queries; the answers are read before any key.
void TerminalPlatform::probePixels() {
    wnoutrefresh(stdscr);
    doupdate();
    const ProbeInterruption interruption{signals_->wakeFd(), [this] {
                                             signals_->drainWakes();
                                             return signals_->stopped();
                                         }};
    std::string typed;
    const TerminalAnswers answers =
        probeTerminal(STDIN_FILENO, STDOUT_FILENO, probeTimeout, interruption, typed);
    // Back in front of what is still to be read, last byte first.
    for (auto byte = typed.rbegin(); byte != typed.rend(); ++byte)
        ungetch(static_cast<unsigned char>(*byte));
    if (const auto protocol = pixelProtocolFor(choice_.graphics, answers))
        renderer_->usePixels(*protocol, answers.cell, answers.background);
    unconfirmedPixels_ =
        choice_.graphics == GraphicsChoice::pixels && !answers.sixel && !answers.kitty;
    clearok(curscr, TRUE);
}

void TerminalPlatform::close() {
    if (!session_)
        return;
    mailbox_.close();
    renderer_->finish();
    const bool lost = input_->lost();
    input_.reset();
    renderer_.reset();
    session_.reset();
    signals_.reset();
    // Once the terminal is given back, where the line can be read.
    if (lost)
        std::fprintf(stderr, "warenwette: %s\n", lostTerminal);
    if (unconfirmedPixels_) {
        std::fputs(
            "warenwette: the terminal did not say that it shows images, so it may show "
            "none; --terminal-graphics=blocks draws the picture in characters\n",
            stderr);
    }
}

void TerminalPlatform::present(const ScreenView& view, PresentMoment moment) {
    if (!session_)
        return;
    renderer_->present(view, moment == PresentMoment::flash);
    // Before the game's first line entry: where the code has no room beside the picture, it
    // gets the screen to itself until Enter.
    if (join_ && !codeOffered_) {
        codeOffered_ = true;
        if (!renderer_->joinHasRoom())
            showCodeUntilEnter();
    }
}

// Ctrl+C and Ctrl+Break end the run here, as no game is under way to stop itself.
void TerminalPlatform::showCodeUntilEnter() {
    renderer_->showJoinScreen(true);
    for (;;) {
        const Key key = waitTypedKey();
        if (key == characterKey(keyCode::enter))
            break;
        if (key == ctrlKey('C') || key == ctrlBreakKey)
            throw ProgramEnd(0, "stopped at the join code");
    }
    renderer_->showJoinScreen(false);
}

// The code's key shows the code over the picture; the next key takes it away. Neither is the
// game's.
std::optional<Key> TerminalPlatform::pollKey() {
    while (const std::optional<Key> key = pollTypedKey()) {
        if (renderer_->joinScreenShown())
            renderer_->showJoinScreen(false);
        else if (join_ && *key == joinCodeKey)
            renderer_->showJoinScreen(true);
        else
            return key;
    }
    return std::nullopt;
}

void TerminalPlatform::takeDeliveredKeys() {
    input_->queue(mailbox_.take());
    if (std::optional<std::string> notice = mailbox_.takeNotice())
        renderer_->setNotice(std::move(*notice));
}

std::optional<Key> TerminalPlatform::pollTypedKey() {
    takeDeliveredKeys();
    // Keys already taken in come first, without reading the terminal again for each of a burst.
    if (input_->empty())
        read(0);
    else
        input_->throwIfStopped();
    // Also while the window is too small: what is typed then is not lost.
    return input_->take();
}

Key TerminalPlatform::waitKey() {
    for (;;) {
        if (auto key = pollKey())
            return *key;
        read(-1);
    }
}

Key TerminalPlatform::waitTypedKey() {
    for (;;) {
        if (auto key = pollTypedKey())
            return *key;
        read(-1);
    }
}

void TerminalPlatform::discardTypedKeys() {
    takeDeliveredKeys();
    input_->discard();
}

void TerminalPlatform::hold(std::chrono::milliseconds duration) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + duration;
    for (;;) {
        // While the window is too small the picture cannot be seen: the game waits for it.
        if (blind()) {
            read(-1);
            continue;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return;
        read(static_cast<int>(left));
    }
}

// Waits no longer than until the picture is due to be drawn again after a resize.
void TerminalPlatform::read(int timeoutMs) {
    if (const std::optional<int> settling = renderer_->untilSettled())
        timeoutMs = timeoutMs < 0 ? *settling : std::min(timeoutMs, *settling);
    input_->read(timeoutMs);
    renderer_->settle();
}

}  // namespace

std::unique_ptr<Platform> createTerminalPlatform(std::string& whyNot,
                                                 std::optional<GraphicsChoice> graphics,
                                                 std::optional<JoinCode> join) {
    std::optional<TerminalChoice> choice = chooseTerminal(graphics, whyNot);
    if (!choice)
        return nullptr;
    return std::make_unique<TerminalPlatform>(std::move(*choice), std::move(join));
}

}  // namespace ww
