/*
 * Reads decimal seconds as whole centiseconds without going through floating point, so no rounding
 * creeps in. A list is cut at its commas, each item goes through the clock reading check, and that
 * check relies on the general parser with the length of a day as its limit.
 */
#include "recording/clock_list.h"

namespace ww {
namespace {

constexpr long long centisecondsPerDay = 8640000;
// Fifteen digits times 100 stay below 10^17, which a long long holds.
constexpr std::size_t wholeDigitsLimit = 15;

}  // namespace

bool parseSeconds(std::string_view text, long long mostCentiseconds, long long& centiseconds) {
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    // One side of the point may be missing: "5." is 500 and ".5" is 50, but "" and "." are
    // refused.
    if (whole.empty() && fraction.empty())
        return false;
    // Leading zeros say nothing about the size: 0000000000000000001 is 1 s.
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    // More digits than this cannot be in range, and fewer cannot overflow.
    if (whole.size() > wholeDigitsLimit)
        return false;
    // Extra zeros do no harm: "1.500" is cut to "1.50", while "1.505" keeps three decimals and is
    // refused.
    while (fraction.size() > 2 && fraction.back() == '0')
        fraction.remove_suffix(1);
    if (fraction.size() > 2)
        return false;
    long long value = 0;
    for (char digit : whole) {
        if (digit < '0' || digit > '9')
            return false;
        value = value * 10 + (digit - '0');
    }
    long long hundredths = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        // A missing decimal counts as 0, so "7.5" gives 750 and not 705.
        const char digit = i < fraction.size() ? fraction[i] : '0';
        if (digit < '0' || digit > '9')
            return false;
        hundredths = hundredths * 10 + (digit - '0');
    }
    value = value * 100 + hundredths;
    if (value > mostCentiseconds)
        return false;
    // Written only on success; a refused text leaves the caller's value as it was.
    centiseconds = value;
    return true;
}

bool parseClockReading(std::string_view text, int& centiseconds) {
    long long value = 0;
    // The limit is inclusive, hence the minus 1: "86399.99" passes as 8639999 and "86400" fails.
    if (!parseSeconds(text, centisecondsPerDay - 1, value))
        return false;
    centiseconds = static_cast<int>(value);
    return true;
}

bool parseClockList(std::string_view list, std::vector<int>& centiseconds, std::string& error) {
    centiseconds.clear();
    std::size_t itemNumber = 1;
    for (std::size_t start = 0;; ++itemNumber) {
        const std::size_t comma = list.find(',', start);
        // After the last comma the length is far too large, and substr cuts it to the rest of the
        // list. An empty list or a trailing comma gives an empty item, which is refused.
        const std::string_view item = list.substr(start, comma - start);
        int reading = 0;
        if (!parseClockReading(item, reading)) {
            error = "bad --clock: reading " + std::to_string(itemNumber) + " (\"" +
                    std::string(item.substr(0, 20)) +
                    "\") is not a number of seconds in [0, 86400) with at most two decimals";
            return false;
        }
        centiseconds.push_back(reading);
        if (comma == std::string_view::npos)
            return true;
        start = comma + 1;
    }
}

}  // namespace ww
