#pragma once
// warenwette-replay: plays one whole game headless from a script of keys.

#include <iosfwd>
#include <string>
#include <vector>

namespace ww {

/// Exit statuses besides the game's own 0.
inline constexpr int replayUnreadableStatus = 2;   // bad script, --clock or command line
inline constexpr int replayKeysUsedUpStatus = 3;   // the script ended while the game waited
inline constexpr int replayWriteFailedStatus = 4;  // a frame could not be written

/// Runs the replay with these arguments (without the program name); script text comes from
/// input when no file is named. Returns the exit status.
int runReplay(const std::vector<std::string>& arguments, std::istream& input, std::ostream& output,
              std::ostream& errors);

}  // namespace ww
