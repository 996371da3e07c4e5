#pragma once
// Seconds with at most two decimals, as the script and the replay's --clock list write them: a
// clock reading is seconds since midnight, in [0, 86400).

#include <string>
#include <string_view>
#include <vector>

namespace ww {

/// Parses "43200.25" into centiseconds; false when it is not a number of seconds from 0 to
/// mostCentiseconds / 100 with at most two decimals.
bool parseSeconds(std::string_view text, long long mostCentiseconds, long long& centiseconds);
/// Parses one reading, "43200.25", into centiseconds; false when it is not a number of seconds in
/// [0, 86400) with at most two decimals.
bool parseClockReading(std::string_view text, int& centiseconds);
/// Parses "43200.5,43260,50000.25" into centiseconds; false and a reason when it cannot.
bool parseClockList(std::string_view list, std::vector<int>& centiseconds, std::string& error);

}  // namespace ww
