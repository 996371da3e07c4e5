#pragma once
// A platform without a display: keys from a list, the clock from a list, the picture in memory.
// The replay tool and the whole-game tests play on it.

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/clock_readings.h"
#include "platform/platform.h"

namespace ww {

/// The moments at which a frame of a played game is taken.
enum class FrameKind { line, key, end };

/// A present, a hold or a discard the game asked for, with the keys it had taken by then.
struct PlatformCall {
    enum class Kind { present, hold, discard };
    Kind kind = Kind::present;
    PresentMoment moment{};                 // a present's
    std::chrono::milliseconds duration{0};  // a hold's
    std::size_t keysTaken = 0;
    friend bool operator==(const PlatformCall&, const PlatformCall&) = default;
};

class HeadlessPlatform : public Platform {
  public:
    /// Receives the picture at every line entry, key wait and the end.
    using FrameSink = std::function<void(const ScreenView&, FrameKind)>;
    /// Exit status of a run whose keys were used up while the game waited for one.
    static constexpr int keysUsedUpStatus = 3;

    /// Plays these keys, one each time the game reads the keyboard, and these clock readings
    /// (centiseconds since midnight, the last one repeating).
    HeadlessPlatform(std::vector<Key> keys, std::vector<int> clockCentiseconds,
                     FrameSink frameSink = {});

    void open() override {}
    void close() override {}
    void present(const ScreenView& view, PresentMoment moment) override;
    std::optional<Key> pollKey() override;
    Key waitKey() override;
    void discardTypedKeys() override;
    int centisecondsSinceMidnight() override;
    void beep() override { ++beeps_; }
    void hold(std::chrono::milliseconds duration) override;

    /// Lets the keys run dry after the first count of them, as when a player stops typing: a
    /// poll there finds no key, and the next wait takes the key after the pause. Without pauses
    /// all keys stand queued from the start, one burst.
    void pauseAfter(std::size_t count);

    /// How many keys the game has taken so far.
    std::size_t keysTaken() const { return nextKey_; }
    /// How often the game beeped.
    int beeps() const { return beeps_; }
    /// Every present, hold and discard so far, in order.
    const std::vector<PlatformCall>& calls() const { return calls_; }
    /// The durations of the holds so far, in order.
    std::vector<std::chrono::milliseconds> holds() const;

  private:
    bool pausedHere() const;

    std::vector<Key> keys_;
    ClockReadings clock_;
    FrameSink frameSink_;
    std::vector<std::size_t> pauses_;  // sorted key counts after which the keys run dry
    std::size_t nextKey_ = 0;
    int beeps_ = 0;
    std::vector<PlatformCall> calls_;
};

}  // namespace ww
