#pragma once
// A decorator that plays on any platform and mirrors it to a show's phones: every picture the
// game presents goes to the server with what the game waits for, whose line entry or key wait comes
// next, who the players are, and at every wait the words a screen reader hears of it.
// The phones' keys reach the game through the display's own key queue (see KeyInbox), so this
// passes every read straight through. A show is an evening of games: the display stays open
// from one game to the next until closeDisplay.

#include <string>

#include "backends/page_input/spoken_text.h"
#include "platform/platform.h"
#include "show/show_server.h"

namespace ww::show {

/// Any platform, mirrored to the phones of a show, for game after game.
class ShowPlatform : public Platform {
  public:
    /// Plays on inner and tells server what it presents; both must outlive this.
    ShowPlatform(Platform& inner, ShowServer& server) : inner_(inner), server_(server) {}
    ~ShowPlatform() override { closeDisplay(); }
    ShowPlatform(const ShowPlatform&) = delete;
    ShowPlatform& operator=(const ShowPlatform&) = delete;

    /// Gives the display back, once the evening is over; safe to call more than once.
    void closeDisplay();

    void open() override;
    void close() override {}
    void present(const ScreenView& view, PresentMoment moment) override;
    std::optional<Key> pollKey() override { return inner_.pollKey(); }
    Key waitKey() override { return inner_.waitKey(); }
    void discardTypedKeys() override { inner_.discardTypedKeys(); }
    int centisecondsSinceMidnight() override { return inner_.centisecondsSinceMidnight(); }
    void beep() override { inner_.beep(); }
    void hold(std::chrono::milliseconds duration) override { inner_.hold(duration); }
    void nextLineEntry(int player) override;
    void playerCountTaken(int count) override;
    void playerNamed(int player, std::string_view name) override;
    void nextKeyWait(int player) override;

  private:
    Platform& inner_;
    ShowServer& server_;
    bool opened_ = false;
    int lineEntryPlayer_ = 0;
    int keyWaitPlayer_ = 0;
    Players players_;
    SpokenScreen spoken_;
    std::string lastResult_;
};

/// What the phones may answer when the game presents the picture at this moment, the players of
/// the next line entry and key wait given; nothing where it stays as it was (a further read of
/// the same input).
std::optional<InputState> inputAt(PresentMoment moment, int lineEntryPlayer, int keyWaitPlayer);

/// The line a line entry edits, as the phones' text field holds it.
std::optional<EditedLine> editedLine(const ScreenView& view);

/// The game's words for the phones at a wait of this moment, from what a screen reader hears
/// there; lastResult is the result kept from the waits before, and what this one leaves.
GameWords wordsAtWait(const SpokenText& spoken, PresentMoment moment, std::string& lastResult);

}  // namespace ww::show
