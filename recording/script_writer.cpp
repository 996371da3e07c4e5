#include "recording/script_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "platform/cp437.h"
#include "recording/script.h"

namespace ww {
namespace {

// Seconds with at most two decimals: 4320025 is "43200.25", 150 is "1.5".
std::string centisecondsText(long long centiseconds) {
    std::string text = std::to_string(centiseconds / 100);
    if (const long long hundredths = centiseconds % 100; hundredths != 0) {
        text += '.';
        text += static_cast<char>('0' + hundredths / 10);
        if (hundredths % 10 != 0)
            text += static_cast<char>('0' + hundredths % 10);
    }
    return text;
}

// The chords and editing keys that have a character code, by the names the script gives them.
std::string chordText(std::uint8_t code) {
    switch (code) {
        case keyCode::enter:
            return "\n";
        case keyCode::backspace:
            return "{Backspace}";
        case keyCode::tab:
            return "{Tab}";
        case keyCode::ctrlEnter:
            return "{Ctrl+Enter}";
        case keyCode::escape:
            return "{Esc}";
        default:
            break;
    }
    if (code >= ctrlKey('A').code && code <= ctrlKey('Z').code)
        return std::string("{Ctrl+") + static_cast<char>('A' + code - 1) + "}";
    return "{#" + std::to_string(code) + "}";
}

// The file a recording goes to. An existing file is opened at once, so that one that cannot be
// written stops the game before it starts, but it is emptied only at the start; a new file is
// created only then, once its folder was found to take it.
class RecordingFile {
  public:
    explicit RecordingFile(std::string path) : path_(std::move(path)) {}
    ~RecordingFile() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    bool open(std::string& whyNot) {
        descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (descriptor_ >= 0)
            return true;
        if (errno == ENOENT) {
            std::filesystem::path folder = std::filesystem::path(path_).parent_path();
            if (folder.empty())
                folder = ".";
            if (::access(folder.c_str(), W_OK | X_OK) == 0)
                return true;
        }
        return fail("create", whyNot);
    }

    bool start(std::string& whyNot) {
        if (descriptor_ < 0) {
            descriptor_ =
                ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
            return descriptor_ >= 0 || fail("create", whyNot);
        }
        // A pipe or a device has nothing to empty.
        struct stat status {};
        if (::fstat(descriptor_, &status) != 0)
            return fail("create", whyNot);
        return !S_ISREG(status.st_mode) || ::ftruncate(descriptor_, 0) == 0 ||
               fail("create", whyNot);
    }

    // Each piece goes out at once: a game ended by a signal or a closed window loses nothing.
    void write(const std::string& text) {
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t written = ::write(descriptor_, text.data() + done, text.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                std::string whyNot;
                fail("write", whyNot);
                throw std::runtime_error(whyNot);
            }
            done += static_cast<std::size_t>(written);
        }
    }

  private:
    // The reason, from errno; always false.
    bool fail(const char* doing, std::string& whyNot) const {
        whyNot = std::string("cannot ") + doing + " the recording " + path_ + ": " +
                 std::strerror(errno != 0 ? errno : EIO);
        return false;
    }

    std::string path_;
    int descriptor_ = -1;
};

}  // namespace

std::string keyScriptText(Key key) {
    if (key.code == 0) {
        if (std::optional<std::string> name = scriptKeyName(key))
            return "{" + *name + "}";
        // An extended key without a name in the script: the game treats every such key as it
        // treats Up (refused in a line entry, not "j" at a wait).
        return "{Up}";
    }
    if (key.code < 32 && !key.glyph)
        return chordText(key.code);
    if (key.code == '{')
        return "{{";
    std::string text;
    appendUtf8(text, cp437ToUnicode(key.code));
    return text;
}

std::string clockScriptText(int centiseconds) {
    return "{Clock " + centisecondsText(centiseconds) + "}";
}

std::string prizeScriptText(std::string_view line) {
    std::string text = "{Prize ";
    for (char c : line) {
        if (c == '}' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + "}";
}

std::string pauseScriptText(std::chrono::milliseconds pause) {
    const long long centiseconds = (std::min(pause, longestPause).count() + 5) / 10;
    if (centiseconds <= 0)
        return {};
    return "{Pause " + centisecondsText(centiseconds) + "}";
}

std::unique_ptr<ScriptWriter> ScriptWriter::create(const std::string& path, std::string& whyNot) {
    auto file = std::make_shared<RecordingFile>(path);
    if (!file->open(whyNot))
        return nullptr;
    return std::make_unique<ScriptWriter>(
        [file](const std::string& text) { file->write(text); },
        [file](std::string& whyNot) { return file->start(whyNot); });
}

bool ScriptWriter::start(std::string& whyNot) {
    if (!start_)
        return true;
    const bool started = start_(whyNot);
    if (started)
        start_ = nullptr;
    return started;
}

void ScriptWriter::write(const std::string& text) {
    if (std::string whyNot; !start(whyNot))
        throw std::runtime_error(whyNot);
    output_(text);
}

void ScriptWriter::prizeLine(std::string_view line) {
    write(prizeScriptText(line));
}

void ScriptWriter::keyRead(Key key, std::chrono::milliseconds pause) {
    write(pauseScriptText(pause) + keyScriptText(key));
}

void ScriptWriter::clockRead(int centiseconds) {
    write(clockScriptText(centiseconds));
}

}  // namespace ww
