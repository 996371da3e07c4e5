/*
 * Passes key and clock reads to the inner platform and reports each result to the sink before the
 * game gets it. Both ways of reading a key end in record(), which measures the pause since the
 * last one.
 */
#include "recording/recording_platform.h"

namespace ww {

RecordingPlatform::RecordingPlatform(Platform& inner, RecordingSink& sink)
    : inner_(inner), sink_(sink), lastKey_(std::chrono::steady_clock::now()) {}

void RecordingPlatform::open() {
    inner_.open();
    // The first pause counts from the moment the player can see the game.
    lastKey_ = std::chrono::steady_clock::now();
}

std::optional<Key> RecordingPlatform::pollKey() {
    const std::optional<Key> key = inner_.pollKey();
    if (key)
        record(*key);
    return key;
}

Key RecordingPlatform::waitKey() {
    const Key key = inner_.waitKey();
    record(key);
    return key;
}

int RecordingPlatform::centisecondsSinceMidnight() {
    const int reading = inner_.centisecondsSinceMidnight();
    sink_.clockRead(reading);
    return reading;
}

void RecordingPlatform::record(Key key) {
    // One reading ends this pause and starts the next, so time spent in the sink counts toward the
    // next.
    const auto now = std::chrono::steady_clock::now();
    sink_.keyRead(key, std::chrono::duration_cast<std::chrono::milliseconds>(now - lastKey_));
    lastKey_ = now;
}

}  // namespace ww
