#pragma once
// The key inbox of a backend that blocks in a wait of its own: keys and the join code's notice
// delivered from any thread wait here until the game's thread takes them, and the first of a
// batch wakes that wait.

#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/key_inbox.h"
#include "platform/platform.h"

namespace ww {

class KeyMailbox final : public KeyInbox {
  public:
    /// A closed mailbox; wake, called under its lock, must wake the backend's wait and never block.
    explicit KeyMailbox(std::function<void()> wake) : wake_(std::move(wake)) {}

    /// Takes deliveries from now on.
    void open();
    /// Drops what waits and refuses deliveries until it is opened again.
    void close();
    /// Keeps these keys behind those delivered so far; wakes the wait when none were waiting.
    void deliverKeys(std::span<const Key> keys) override;
    /// Keeps this notice in place of one not yet taken; wakes the wait when nothing was waiting.
    void deliverNotice(std::string notice) override;
    /// Every key delivered and not yet taken, in order.
    std::vector<Key> take();
    /// The newest notice delivered since the last take, if one was.
    std::optional<std::string> takeNotice();

  private:
    std::function<void()> wake_;
    std::mutex mutex_;
    std::vector<Key> keys_;
    std::optional<std::string> notice_;
    bool open_ = false;
};

}  // namespace ww
