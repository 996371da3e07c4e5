#pragma once
// What a recording of a game holds besides its keys, and the receiver of a recording as it is
// made. The recording platform, the playback platform and the headless one share these.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>
#include <vector>

#include "screen/platform.h"

namespace ww {

/// How long the player took before the key with this index (counted from 0): the time since
/// the key before it was read, or since the game started for the first key.
struct KeyPause {
    std::size_t keyIndex = 0;
    std::chrono::milliseconds length{0};
    friend bool operator==(const KeyPause&, const KeyPause&) = default;
};

/// Clock readings handed to a game one by one, the last one repeating (0 when there are none).
class ClockReadings {
  public:
    /// Hands out these readings, in centiseconds since midnight.
    explicit ClockReadings(std::vector<int> centiseconds) : readings_(std::move(centiseconds)) {
        if (readings_.empty())
            readings_.push_back(0);
    }
    /// The next reading.
    int next() {
        const int reading = readings_[std::min(next_, readings_.size() - 1)];
        next_ = std::min(next_ + 1, readings_.size());
        return reading;
    }

  private:
    std::vector<int> readings_;
    std::size_t next_ = 0;
};

/// Receives what a game reads, in the order the game reads it.
class RecordingSink {
  public:
    virtual ~RecordingSink() = default;
    /// A key the game read, after the player's pause since the key before (or the start).
    virtual void keyRead(Key key, std::chrono::milliseconds pause) = 0;
    /// A clock reading the game took, in centiseconds since midnight.
    virtual void clockRead(int centiseconds) = 0;
};

}  // namespace ww
