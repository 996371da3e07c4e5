#pragma once
// Writes a game as it is played as a replay script: what the game read, in order, each line
// on its way to the file as soon as it is known, so that a game cut short leaves everything up
// to that point.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "screen/recording/recording.h"

namespace ww {

/// The script text of one key: the character itself when the game takes it as typed, a line
/// break for Enter, {{ for '{', and a named key ({Ctrl+U}, {Esc}, {Del}) for the others.
std::string keyScriptText(Key key);
/// The script text of one clock reading: {Clock S} with S in seconds since midnight.
std::string clockScriptText(int centiseconds);
/// The script text of a pause of the player before a key: {Pause S}, or nothing below 0.01 s;
/// a pause longer than the script holds is written as the longest it holds.
std::string pauseScriptText(std::chrono::milliseconds pause);

class ScriptWriter : public RecordingSink {
  public:
    /// Takes each piece of the script as it is made; throws std::runtime_error when it cannot.
    using Output = std::function<void(const std::string& text)>;

    /// Hands the script to output, piece by piece.
    explicit ScriptWriter(Output output) : output_(std::move(output)) {}
    /// Writes the script to the file at path, created (or emptied) now and each piece in it as
    /// soon as it is made; nullptr with the reason when it cannot be created.
    static std::unique_ptr<ScriptWriter> create(const std::string& path, std::string& whyNot);

    /// Writes the pause and the key.
    void keyRead(Key key, std::chrono::milliseconds pause) override;
    /// Writes the reading.
    void clockRead(int centiseconds) override;

  private:
    Output output_;
};

}  // namespace ww
