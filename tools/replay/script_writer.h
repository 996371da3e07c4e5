#pragma once
// Writes a game as it is played as a replay script: what the game read, in order, each line
// on its way to the file as soon as it is known, so that a game cut short leaves everything up
// to that point.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "screen/recording/recording.h"

namespace ww {

/// The script text of one key: the character itself when the game takes it as typed, a line
/// break for Enter, {{ for '{', and a named key ({Ctrl+U}, {Esc}, {Del}) for the others.
std::string keyScriptText(Key key);
/// The script text of one clock reading: {Clock S} with S in seconds since midnight.
std::string clockScriptText(int centiseconds);
/// The script text of a pause of the player before a key: {Pause S}, or nothing below 0.01 s.
std::string pauseScriptText(std::chrono::milliseconds pause);

class ScriptWriter : public RecordingSink {
  public:
    /// Creates (or empties) the file at path; nullptr with the reason when it cannot.
    static std::unique_ptr<ScriptWriter> create(const std::string& path, std::string& whyNot);
    ~ScriptWriter() override;
    ScriptWriter(const ScriptWriter&) = delete;
    ScriptWriter& operator=(const ScriptWriter&) = delete;

    /// Writes the pause and the key; throws std::runtime_error when the file cannot take it.
    void keyRead(Key key, std::chrono::milliseconds pause) override;
    /// Writes the reading; throws std::runtime_error when the file cannot take it.
    void clockRead(int centiseconds) override;

  private:
    ScriptWriter(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
    void write(const std::string& text);

    std::FILE* file_;
    std::string path_;
};

}  // namespace ww
