#pragma once
// The replay's script: UTF-8 text in which every character is a key press, a line break is
// Enter, {Name} is a named key, {#N} a raw code page 437 code and {{ a literal brace. A recording
// adds {Clock S}, the game's next clock reading, and {Pause S}, the player's pause before the
// next key, both in seconds, and, for a game played with a host's own prizes, {Prize LINE} for
// each prize, LINE as a line of the prize list ("Butter;2"), "\\}" in it for "}", "\\\\" for "\\".

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "recording/recording.h"

namespace ww {

/// The most bytes a script may have; a longer one is refused before it is played.
inline constexpr std::size_t scriptSizeLimit = std::size_t{16} << 20;
/// The limit as the messages and the README name it.
inline constexpr std::string_view scriptSizeLimitText = "16 MiB";
/// The longest pause a script holds, 10^9 s (about 31 years): a longer one is written as this,
/// and pauses before one key add up to at most this.
inline constexpr std::chrono::milliseconds longestPause{1'000'000'000'000LL};

struct ScriptError {
    int line = 0;    // counted from 1; 0 when the fault has no place in the script
    int column = 0;  // in characters, counted from 1
    std::string message;
    bool unreadable = false;  // the source failed, and message is its reason
};

/// What a script holds.
struct Script {
    std::vector<Key> keys;         // the key presses, in order
    std::vector<int> clock;        // {Clock S}: the clock readings in centiseconds, in order
    std::vector<KeyPause> pauses;  // {Pause S}: the player's pauses, by key, in order
    std::string prizeText;         // {Prize LINE}: the lines of the prize list, one a line
    std::vector<std::pair<int, int>> prizeOrigins;  // where each LINE starts: line, column
};

/// Where a script's bytes come from, piece by piece.
class ScriptSource {
  public:
    virtual ~ScriptSource() = default;
    /// Reads up to size bytes into buffer and sets count (0 at the end); false with the reason
    /// when the source cannot be read.
    virtual bool read(char* buffer, std::size_t size, std::size_t& count, std::string& reason) = 0;
};

/// Reads a script from its source, checking every character as it comes: stops at the first
/// fault, at a read error or past scriptSizeLimit, and says where and why in error.
bool readScript(ScriptSource& source, Script& script, ScriptError& error);

/// Reads a script held in memory, as readScript does.
bool parseScript(std::string_view text, Script& script, ScriptError& error);

/// Turns a script's text into its key presses; false and the place of the fault when it cannot.
bool parseScript(std::string_view script, std::vector<Key>& keys, ScriptError& error);

/// The name the script gives this key in braces ("Del" for {Del}), if it has one.
std::optional<std::string> scriptKeyName(Key key);

}  // namespace ww
