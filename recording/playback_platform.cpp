#include "recording/playback_platform.h"

#include <algorithm>
#include <utility>

namespace ww {
namespace {

// The player's keys that end a playback; every other key is ignored.
bool endsPlayback(Key key) {
    return key == ctrlKey('C') || key == ctrlBreakKey || key == characterKey(keyCode::escape);
}

// How often a long pause looks for a key that ends the playback.
constexpr std::chrono::milliseconds endKeyCheck{100};

}  // namespace

PlaybackPlatform::PlaybackPlatform(Platform& display, std::vector<Key> keys,
                                   std::vector<KeyPause> pauses, std::vector<int> clockCentiseconds,
                                   double speed)
    : display_(display),
      keys_(std::move(keys)),
      pauses_(std::move(pauses)),
      clock_(std::move(clockCentiseconds)),
      speed_(std::max(speed, 1.0)),
      lastKeyAt_(Clock::now()) {}

void PlaybackPlatform::open() {
    display_.open();
    lastKeyAt_ = Clock::now();
}

void PlaybackPlatform::endIfAsked() {
    while (const std::optional<Key> key = display_.pollKey()) {
        if (endsPlayback(*key))
            throw ProgramEnd(0, "the player ended the playback");
    }
}

PlaybackPlatform::Clock::time_point PlaybackPlatform::nextKeyDue() const {
    if (nextPause_ >= pauses_.size() || pauses_[nextPause_].keyIndex != nextKey_)
        return lastKeyAt_;
    const std::chrono::duration<double, std::milli> scaled(
        static_cast<double>(pauses_[nextPause_].length.count()) / speed_);
    return lastKeyAt_ + std::chrono::duration_cast<Clock::duration>(scaled);
}

Key PlaybackPlatform::takeNextKey() {
    while (nextPause_ < pauses_.size() && pauses_[nextPause_].keyIndex <= nextKey_)
        ++nextPause_;
    lastKeyAt_ = Clock::now();
    return keys_[nextKey_++];
}

std::optional<Key> PlaybackPlatform::pollKey() {
    endIfAsked();
    if (nextKey_ < keys_.size() && Clock::now() >= nextKeyDue())
        return takeNextKey();
    return std::nullopt;
}

Key PlaybackPlatform::waitKey() {
    while (nextKey_ < keys_.size()) {
        endIfAsked();
        const auto left = nextKeyDue() - Clock::now();
        if (left <= Clock::duration::zero())
            return takeNextKey();
        display_.hold(std::min(endKeyCheck, std::chrono::ceil<std::chrono::milliseconds>(left)));
    }
    // A recording that stops before the game's end: its last picture stays until the player
    // ends the playback.
    for (;;) {
        if (endsPlayback(display_.waitKey()))
            throw ProgramEnd(0, "the player ended the playback");
    }
}

void PlaybackPlatform::discardTypedKeys() {
    // The recording holds only the keys the game read, so none of its keys is dropped here.
    endIfAsked();
}

int PlaybackPlatform::centisecondsSinceMidnight() {
    return clock_.next();
}

void PlaybackPlatform::hold(std::chrono::milliseconds duration) {
    endIfAsked();
    display_.hold(std::chrono::ceil<std::chrono::milliseconds>(
        std::chrono::duration<double, std::milli>(static_cast<double>(duration.count()) / speed_)));
}

}  // namespace ww
