/*
 * Plays the part of screen and keyboard from prepared data: keys and clock readings come from
 * lists, and pictures go to an optional callback. Polling and waiting advance the same position in
 * the key list, and the pauses are counted by that position.
 */
#include "screen/headless/headless_platform.h"

#include <algorithm>
#include <utility>

namespace ww {

HeadlessPlatform::HeadlessPlatform(std::vector<Key> keys, std::vector<int> clockCentiseconds,
                                   FrameSink frameSink)
    : keys_(std::move(keys)),
      clock_(std::move(clockCentiseconds)),
      frameSink_(std::move(frameSink)) {}

void HeadlessPlatform::show(const ScreenView& view, ShowMoment moment) {
    if (!frameSink_)
        return;
    switch (moment) {
        case ShowMoment::lineEntry:
            frameSink_(view, FrameKind::line);
            break;
        case ShowMoment::keyWait:
            frameSink_(view, FrameKind::key);
            break;
        case ShowMoment::end:
            frameSink_(view, FrameKind::end);
            break;
        default:
            break;
    }
}

// Inserting at the upper bound keeps the list sorted, as the binary search in pausedHere() needs.
void HeadlessPlatform::pauseAfter(std::size_t count) {
    pauses_.insert(std::upper_bound(pauses_.begin(), pauses_.end(), count), count);
}

bool HeadlessPlatform::pausedHere() const {
    return std::binary_search(pauses_.begin(), pauses_.end(), nextKey_);
}

// With a pause after 2 keys, polling finds nothing once two are read, until waitKey() takes the
// third.
std::optional<Key> HeadlessPlatform::pollKey() {
    if (nextKey_ >= keys_.size() || pausedHere())
        return std::nullopt;
    return keys_[nextKey_++];
}

Key HeadlessPlatform::waitKey() {
    if (nextKey_ >= keys_.size())
        throw ProgramEnd(keysUsedUpStatus, "the keys were used up while the game waited for one");
    return keys_[nextKey_++];
}

int HeadlessPlatform::centisecondsSinceMidnight() {
    return clock_.next();
}

}  // namespace ww
