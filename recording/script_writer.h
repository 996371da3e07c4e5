#pragma once
// Writes a game as it is played as a recording: the script of what the game read, in order,
// each line on its way to the file as soon as it is known, so that a game cut short leaves
// everything up to that point.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "recording/recording.h"

namespace ww {

/// The script text of one key: the character itself when the game takes it as typed, a line
/// break for Enter, {{ for '{', and a named key ({Ctrl+U}, {Esc}, {Del}) for the others.
std::string keyScriptText(Key key);
/// The script text of one clock reading: {Clock S} with S in seconds since midnight.
std::string clockScriptText(int centiseconds);
/// The script text of one line of a prize list: {Prize LINE}, each "}" and "\\" in it after a
/// "\\".
std::string prizeScriptText(std::string_view line);
/// The script text of a pause of the player before a key: {Pause S}, or nothing below 0.01 s;
/// a pause longer than the script holds is written as the longest it holds.
std::string pauseScriptText(std::chrono::milliseconds pause);

class ScriptWriter : public RecordingSink {
  public:
    /// Takes each piece of the script as it is made; throws std::runtime_error when it cannot.
    using Output = std::function<void(const std::string& text)>;

    /// Makes the output ready when the game has started; false with the reason when it cannot.
    using Start = std::function<bool(std::string& whyNot)>;

    /// Hands the script to output, piece by piece.
    explicit ScriptWriter(Output output, Start start = {})
        : output_(std::move(output)), start_(std::move(start)) {}
    /// Writes the script to the file at path, each piece as soon as it is made. The file is
    /// opened now, but emptied (or created) only by start(), so that a game that cannot start
    /// leaves it as it was; nullptr with the reason when it cannot be opened, or its folder
    /// cannot take it.
    static std::unique_ptr<ScriptWriter> create(const std::string& path, std::string& whyNot);

    /// Makes the output ready, once the game has started (the first piece does it otherwise);
    /// false with the reason when it cannot.
    bool start(std::string& whyNot);

    /// Writes one line of the prize list the game plays with.
    void prizeLine(std::string_view line);
    /// Writes the pause and the key.
    void keyRead(Key key, std::chrono::milliseconds pause) override;
    /// Writes the reading.
    void clockRead(int centiseconds) override;

  private:
    // The output, made ready first.
    void write(const std::string& text);

    Output output_;
    Start start_;
};

}  // namespace ww
