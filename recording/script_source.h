#pragma once
// Script files and standard input as sources of a script's bytes.

#include <string>

#include "recording/script.h"

namespace ww {

/// A script file, or standard input, read with the system's own calls so that a failure keeps
/// its reason ("Is a directory", "Bad file descriptor").
class FileSource : public ScriptSource {
  public:
    /// Reads standard input.
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    /// Reads the file at path instead; false with the reason when it cannot be opened.
    bool open(const std::string& path, std::string& reason);
    bool read(char* buffer, std::size_t size, std::size_t& count, std::string& reason) override;

  private:
    int descriptor_ = 0;
    bool owned_ = false;
};

/// Reads and checks the script at path ("-": from standardInput); false with the message that
/// names it and, for a fault in it, its line and column ("game.txt:3:7: unknown key {Foo}").
bool readScriptFile(const std::string& path, ScriptSource& standardInput, Script& script,
                    std::string& message);

}  // namespace ww
