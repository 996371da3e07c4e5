#pragma once
// The replay's --clock list: seconds since midnight, each a multiple of 0.01 in [0, 86400).

#include <string>
#include <string_view>
#include <vector>

namespace ww {

/// Parses one reading, "43200.25", into centiseconds; false when it is not a number of seconds in
/// [0, 86400) with at most two decimals.
bool parseClockReading(std::string_view text, int& centiseconds);
/// Parses "43200.5,43260,50000.25" into centiseconds; false and a reason when it cannot.
bool parseClockList(std::string_view list, std::vector<int>& centiseconds, std::string& error);

}  // namespace ww
