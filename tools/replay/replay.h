#pragma once
// warenwette-replay: plays one whole game headless from a script of keys.

#include <iosfwd>
#include <string>
#include <vector>

namespace ww {

class ScriptSource;

/// Exit statuses besides the game's own 0.
inline constexpr int replayUnreadableStatus = 2;  // bad script, --clock or command line
inline constexpr int replayKeysUsedUpStatus = 3;  // the script ended while the game waited
inline constexpr int replayWriteFailedStatus =
    4;  // a frame or standard output could not be written

/// Runs the replay with these arguments (without the program name); the script comes from
/// standardInput when no file is named. Returns the exit status.
int runReplay(const std::vector<std::string>& arguments, ScriptSource& standardInput,
              std::ostream& output, std::ostream& errors);
/// The same with the script's text on a stream, for callers that hold it in memory.
int runReplay(const std::vector<std::string>& arguments, std::istream& input, std::ostream& output,
              std::ostream& errors);

}  // namespace ww
