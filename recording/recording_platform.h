#pragma once
// A decorator that records a game played on any platform: every key the game reads, when it
// came, and every clock reading, handed to a sink as they happen. Keys dropped unread are not
// recorded, since the game never saw them.

#include <chrono>

#include "platform/platform.h"
#include "recording/recording.h"

namespace ww {

class RecordingPlatform : public Platform {
  public:
    /// Plays on inner and tells sink what the game reads; both must outlive this.
    RecordingPlatform(Platform& inner, RecordingSink& sink);

    void open() override;
    void close() override { inner_.close(); }
    void present(const ScreenView& view, PresentMoment moment) override {
        inner_.present(view, moment);
    }
    std::optional<Key> pollKey() override;
    Key waitKey() override;
    void discardTypedKeys() override { inner_.discardTypedKeys(); }
    int centisecondsSinceMidnight() override;
    void beep() override { inner_.beep(); }
    void nextLineEntry(int player) override { inner_.nextLineEntry(player); }
    void playerCountTaken(int count) override { inner_.playerCountTaken(count); }
    void playerNamed(int player, std::string_view name) override {
        inner_.playerNamed(player, name);
    }
    void nextKeyWait(int player) override { inner_.nextKeyWait(player); }
    void hold(std::chrono::milliseconds duration) override { inner_.hold(duration); }

  private:
    void record(Key key);

    Platform& inner_;
    RecordingSink& sink_;
    std::chrono::steady_clock::time_point lastKey_;
};

}  // namespace ww
