// The machine's local time of day, as the window and terminal backends read it.

#include <algorithm>
#include <ctime>

#include "backends/shared/local_clock.h"

namespace ww {

int localCentisecondsSinceMidnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // A leap second counts as the second before it.
    const int seconds = local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59);
    return std::clamp(seconds * 100 + static_cast<int>(now.tv_nsec / 10000000), 0, 8639999);
}

}  // namespace ww
