#include "screen/script/script_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "screen/cp437.h"
#include "screen/script/script.h"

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

std::string pauseScriptText(std::chrono::milliseconds pause) {
    const long long centiseconds = (std::min(pause, longestPause).count() + 5) / 10;
    if (centiseconds <= 0)
        return {};
    return "{Pause " + centisecondsText(centiseconds) + "}";
}

std::unique_ptr<ScriptWriter> ScriptWriter::create(const std::string& path, std::string& whyNot) {
    std::shared_ptr<std::FILE> file(std::fopen(path.c_str(), "wb"), [](std::FILE* opened) {
        if (opened != nullptr)
            std::fclose(opened);
    });
    if (!file) {
        whyNot = "cannot create the recording " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<ScriptWriter>([file, path](const std::string& text) {
        // Each piece goes out at once: a game ended by a signal or a closed window loses nothing.
        if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() ||
            std::fflush(file.get()) != 0) {
            throw std::runtime_error("cannot write the recording " + path + ": " +
                                     std::strerror(errno));
        }
    });
}

void ScriptWriter::keyRead(Key key, std::chrono::milliseconds pause) {
    output_(pauseScriptText(pause) + keyScriptText(key));
}

void ScriptWriter::clockRead(int centiseconds) {
    output_(clockScriptText(centiseconds));
}

}  // namespace ww
