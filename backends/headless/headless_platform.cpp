/*
 * Plays a game from prepared lists and logs what the game asks of its display. nextKey_ is the
 * cursor that ties it together: polls and waits advance it, pauses are compared with it, and each
 * logged call stores it, which places the call among the keys.
 */
#include "backends/headless/headless_platform.h"

#include <algorithm>
#include <utility>

namespace ww {

HeadlessPlatform::HeadlessPlatform(std::vector<Key> keys, std::vector<int> clockCentiseconds,
                                   FrameSink frameSink)
    : keys_(std::move(keys)),
      clock_(std::move(clockCentiseconds)),
      frameSink_(std::move(frameSink)) {}

void HeadlessPlatform::present(const ScreenView& view, PresentMoment moment) {
    // Logged before the sink is looked at, so the log is complete without one.
    calls_.push_back({PlatformCall::Kind::present, moment, {}, nextKey_});
    if (!frameSink_)
        return;
    switch (moment) {
        case PresentMoment::lineEntry:
            frameSink_(view, FrameKind::line);
            break;
        case PresentMoment::keyWait:
            frameSink_(view, FrameKind::key);
            break;
        case PresentMoment::end:
            frameSink_(view, FrameKind::end);
            break;
        // Other moments are logged but yield no frame.
        default:
            break;
    }
}

void HeadlessPlatform::pauseAfter(std::size_t count) {
    // Inserting at the upper bound keeps pauses_ sorted, which the binary search in pausedHere
    // relies on.
    pauses_.insert(std::upper_bound(pauses_.begin(), pauses_.end(), count), count);
}

bool HeadlessPlatform::pausedHere() const {
    return std::binary_search(pauses_.begin(), pauses_.end(), nextKey_);
}

// At a pause this finds nothing however often it is called, since the cursor stands still; only
// waitKey moves past. After pauseAfter(1), the second key comes from a wait.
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

// Only logs the request: no key is dropped from the list.
void HeadlessPlatform::discardTypedKeys() {
    calls_.push_back({PlatformCall::Kind::discard, {}, {}, nextKey_});
}

// Returns at once; the duration is recorded, not waited for.
void HeadlessPlatform::hold(std::chrono::milliseconds duration) {
    calls_.push_back({PlatformCall::Kind::hold, {}, duration, nextKey_});
}

std::vector<std::chrono::milliseconds> HeadlessPlatform::holds() const {
    std::vector<std::chrono::milliseconds> durations;
    for (const PlatformCall& call : calls_) {
        if (call.kind == PlatformCall::Kind::hold)
            durations.push_back(call.duration);
    }
    return durations;
}

int HeadlessPlatform::centisecondsSinceMidnight() {
    return clock_.next();
}

}  // namespace ww
