#pragma once
// What a recording of a game holds besides its keys, and the receiver of a recording as it is
// made. The recording platform and the playback platform share these.

#include <chrono>
#include <cstddef>

#include "platform/platform.h"

namespace ww {

/// How long the player took before the key with this index (counted from 0): the time since
/// the key before it was read, or since the game started for the first key.
struct KeyPause {
    std::size_t keyIndex = 0;
    std::chrono::milliseconds length{0};
    friend bool operator==(const KeyPause&, const KeyPause&) = default;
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
