#pragma once
// The connections that have not yet shown the secret: a small allowance of their own, so that
// however many a network sends, they never take a phone's place. Pure.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace ww::show {

/// At most so many strangers in all and from one source address; a newcomer beyond either
/// limit makes room by dropping the oldest (from its own address first).
class Strangers {
  public:
    /// An allowance of total strangers, perAddress of them from one address.
    Strangers(std::size_t total, std::size_t perAddress) : total_(total), perAddress_(perAddress) {}
    /// Admits a stranger from this address; drop is called if it has to make room for a later
    /// one. The number by which it leaves.
    std::uint64_t admit(const std::string& address, std::function<void()> drop);
    /// The stranger leaves: it showed the secret, was answered or went.
    void leave(std::uint64_t number);
    /// How many strangers there are.
    std::size_t size() const { return strangers_.size(); }

  private:
    struct Stranger {
        std::uint64_t number;
        std::string address;
        std::function<void()> drop;
    };
    void dropAt(std::deque<Stranger>::iterator at);

    std::size_t total_;
    std::size_t perAddress_;
    std::uint64_t last_ = 0;
    std::deque<Stranger> strangers_;  // oldest first
};

}  // namespace ww::show
