#pragma once
// How often a connection or a seat may do something: a bucket that fills at a steady rate.

#include <cstddef>

namespace ww::show {

/// Lets at most rate things (keys, messages) a second through, with bursts of up to rate.
/// Pure: the caller says what time it is, in milliseconds.
class Rate {
  public:
    explicit Rate(int rate) : rate_(rate), allowance_(rate * 1000.0) {}
    /// Takes count of them at this time; false (taking none) when they are more than allowed.
    bool take(std::size_t count, long long nowMs);

  private:
    int rate_;
    double allowance_;  // in thousandths
    long long lastMs_ = -1;
};

}  // namespace ww::show
