#pragma once
// The clock of a game that plays from a list: the headless platform and the playback hand out
// the readings a recording or a test gives them.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace ww {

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

}  // namespace ww
