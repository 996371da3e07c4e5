#pragma once
// A way into an interactive backend's own key queue from another thread, for keys typed far
// away (the show's phones), and for a line about them beside the join code. Backends that block
// in a wait of their own offer it through Platform::keyInbox.

#include <span>
#include <string>

#include "platform/platform.h"

namespace ww {

class KeyInbox {
  public:
    virtual ~KeyInbox() = default;
    /// Queues these keys behind those typed so far and wakes a waitKey that blocks; safe from
    /// any thread, never waits for the game. Keys that come while the display is closed are
    /// dropped.
    virtual void deliverKeys(std::span<const Key> keys) = 0;
    /// Shows this line (code page 437) under the join code's caption until the next one comes;
    /// an empty line takes it away. Safe from any thread, never waits for the game; dropped while
    /// the display is closed.
    virtual void deliverNotice(std::string notice) = 0;
};

}  // namespace ww
