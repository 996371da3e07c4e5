/*
 * Refills the bucket for the time since the last call, then spends from it; counting in
 * thousandths makes milliseconds times rate_ the exact gain.
 */
#include "show/rate.h"

#include <algorithm>

namespace ww::show {

bool Rate::take(std::size_t count, long long nowMs) {
    const double burst = rate_ * 1000.0;
    if (lastMs_ >= 0 && nowMs > lastMs_)
        allowance_ = std::min(burst, allowance_ + static_cast<double>(nowMs - lastMs_) * rate_);
    lastMs_ = std::max(lastMs_, nowMs);
    const double needed = static_cast<double>(count) * 1000.0;
    if (needed > allowance_)
        return false;
    allowance_ -= needed;
    return true;
}

}  // namespace ww::show
