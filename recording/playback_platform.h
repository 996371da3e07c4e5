#pragma once
// Plays a recording back on a real display at the pace it was played: the recording's keys and
// clock readings go to the game, and the player's own keys only end the playback (Ctrl+C,
// Ctrl+Break, Esc; closing the window ends it as always).

#include <chrono>
#include <cstddef>
#include <vector>

#include "platform/clock_readings.h"
#include "platform/platform.h"
#include "recording/recording.h"

namespace ww {

class PlaybackPlatform : public Platform {
  public:
    /// Plays these keys with these pauses before them (sorted by key), these clock readings (the
    /// last one repeating, 0 when there are none), speed times as fast, on display.
    PlaybackPlatform(Platform& display, std::vector<Key> keys, std::vector<KeyPause> pauses,
                     std::vector<int> clockCentiseconds, double speed);

    void open() override;
    void close() override { display_.close(); }
    void present(const ScreenView& view, PresentMoment moment) override {
        display_.present(view, moment);
    }
    std::optional<Key> pollKey() override;
    Key waitKey() override;
    void discardTypedKeys() override;
    int centisecondsSinceMidnight() override;
    void beep() override { display_.beep(); }
    void nextLineEntry(int player) override { display_.nextLineEntry(player); }
    void playerCountTaken(int count) override { display_.playerCountTaken(count); }
    void playerNamed(int player, std::string_view name) override {
        display_.playerNamed(player, name);
    }
    void nextKeyWait(int player) override { display_.nextKeyWait(player); }
    void hold(std::chrono::milliseconds duration) override;

  private:
    using Clock = std::chrono::steady_clock;

    void endIfAsked();
    Clock::time_point nextKeyDue() const;
    Key takeNextKey();

    Platform& display_;
    std::vector<Key> keys_;
    std::vector<KeyPause> pauses_;
    ClockReadings clock_;
    double speed_;
    std::size_t nextKey_ = 0;
    std::size_t nextPause_ = 0;
    Clock::time_point lastKeyAt_;
};

}  // namespace ww
