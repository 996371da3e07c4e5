#include "backends/shared/key_mailbox.h"

#include <utility>

namespace ww {

void KeyMailbox::open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
}

void KeyMailbox::close() {
    const std::lock_guard lock(mutex_);
    open_ = false;
    keys_.clear();
    notice_.reset();
}

// One wake-up for all the keys delivered until the game takes them: a flood of deliveries
// never floods the backend's own queue of wake-ups.
void KeyMailbox::deliverKeys(std::span<const Key> keys) {
    const std::lock_guard lock(mutex_);
    if (!open_ || keys.empty())
        return;
    const bool wakeNeeded = keys_.empty() && !notice_;
    keys_.insert(keys_.end(), keys.begin(), keys.end());
    if (wakeNeeded)
        wake_();
}

void KeyMailbox::deliverNotice(std::string notice) {
    const std::lock_guard lock(mutex_);
    if (!open_)
        return;
    const bool wakeNeeded = keys_.empty() && !notice_;
    notice_ = std::move(notice);
    if (wakeNeeded)
        wake_();
}

std::vector<Key> KeyMailbox::take() {
    std::vector<Key> taken;
    const std::lock_guard lock(mutex_);
    taken.swap(keys_);
    return taken;
}

std::optional<std::string> KeyMailbox::takeNotice() {
    const std::lock_guard lock(mutex_);
    return std::exchange(notice_, std::nullopt);
}

}  // namespace ww
