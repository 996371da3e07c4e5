#include "recording/script.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "recording/clock_list.h"

namespace ww {
namespace {

// A character by its number, as messages name it: "U+00E9".
std::string codePointName(char32_t character) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

// A message that quotes the script, with each control character written as <U+001B>: the
// script may be a recording from someone else, and a terminal obeys what it is sent.
std::string withControlsNamed(std::string_view message) {
    std::string shown;
    for (std::size_t at = 0; at < message.size(); ++at) {
        unsigned code = static_cast<unsigned char>(message[at]);
        // U+0080..U+009F, the C1 controls, are 0xC2 and one byte below 0xA0 in UTF-8.
        if (code == 0xC2 && at + 1 < message.size() &&
            static_cast<unsigned char>(message[at + 1]) < 0xA0) {
            code = static_cast<unsigned char>(message[++at]);
        } else if (code >= 0x20 && code != 0x7F) {
            shown += message[at];
            continue;
        }
        shown += "<" + codePointName(code) + ">";
    }
    return shown;
}

std::map<std::string, Key, std::less<>> buildNamedKeys() {
    std::map<std::string, Key, std::less<>> keys{
        {"Enter", characterKey(keyCode::enter)},
        {"Esc", characterKey(keyCode::escape)},
        {"Backspace", characterKey(keyCode::backspace)},
        {"Tab", characterKey(keyCode::tab)},
        {"Del", extendedKey(scan::del)},
        {"Ins", extendedKey(scan::insert)},
        {"Home", extendedKey(scan::home)},
        {"End", extendedKey(scan::end)},
        {"Left", extendedKey(scan::left)},
        {"Right", extendedKey(scan::right)},
        {"Up", extendedKey(scan::up)},
        {"Down", extendedKey(scan::down)},
        {"PgUp", extendedKey(scan::pageUp)},
        {"PgDn", extendedKey(scan::pageDown)},
        {"F11", extendedKey(scan::f11)},
        {"F12", extendedKey(scan::f12)},
        {"Ctrl+Left", extendedKey(scan::ctrlLeft)},
        {"Ctrl+Right", extendedKey(scan::ctrlRight)},
        {"Ctrl+End", extendedKey(scan::ctrlEnd)},
        {"Ctrl+Enter", characterKey(keyCode::ctrlEnter)},
        {"Ctrl+Break", ctrlBreakKey},
    };
    for (int n = 1; n <= 10; ++n) {
        keys["F" + std::to_string(n)] = extendedKey(static_cast<std::uint8_t>(scan::f1 + n - 1));
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        keys[std::string("Ctrl+") + letter] = ctrlKey(letter);
        keys[std::string("Alt+") + letter] = extendedKey(altLetterScan(letter));
    }
    return keys;
}

// Walks the script character by character as its source delivers it, keeping the line and
// column of each and counting the bytes against the size limit. A fault stays: every later
// call reports it again.
class ScriptReader {
  public:
    enum class Next { character, end, fault };

    explicit ScriptReader(ScriptSource& source) : source_(source), buffer_(1 << 16) {}

    int line() const { return line_; }
    int column() const { return column_; }

    // The next character, the end of the script, or a fault with the reason in error.
    Next next(char32_t& character, ScriptError& error) {
        Utf8Decoder decoder;
        const int startLine = line_, startColumn = column_;
        for (;;) {
            if (!filled(error))
                return Next::fault;
            if (at_ == size_) {
                if (!decoder.pending())
                    return Next::end;
                fail({startLine, startColumn, "the script ends inside a UTF-8 character"}, error);
                return Next::fault;
            }
            const auto status = decoder.feed(static_cast<std::uint8_t>(buffer_[at_++]));
            if (status == Utf8Decoder::Status::incomplete)
                continue;
            if (status == Utf8Decoder::Status::invalid) {
                fail({startLine, startColumn, "not valid UTF-8"}, error);
                return Next::fault;
            }
            character = decoder.character();
            // The byte-order mark that some editors put first is no key, and takes no column.
            if (std::exchange(atStart_, false) && character == U'\uFEFF')
                continue;
            advancePlace(character);
            return Next::character;
        }
    }

    // Takes the next character when it is the ASCII character c.
    bool take(char c) {
        ScriptError ignored;
        if (!filled(ignored) || at_ == size_ || buffer_[at_] != c)
            return false;
        ++at_;
        advancePlace(static_cast<char32_t>(c));
        return true;
    }

  private:
    // Makes sure a byte waits unless the script has ended; false on a fault.
    bool filled(ScriptError& error) {
        if (fault_) {
            error = *fault_;
            return false;
        }
        if (at_ < size_ || ended_)
            return true;
        std::string reason;
        at_ = size_ = 0;
        if (!source_.read(buffer_.data(), buffer_.size(), size_, reason))
            return fail({0, 0, reason, true}, error);
        ended_ = size_ == 0;
        total_ += size_;
        if (total_ > scriptSizeLimit) {
            const std::string limit(scriptSizeLimitText);
            return fail({0, 0, "the script is longer than " + limit + ", the most it may have"},
                        error);
        }
        return true;
    }

    // Keeps the fault for every later call; always false.
    bool fail(ScriptError fault, ScriptError& error) {
        fault_ = std::move(fault);
        error = *fault_;
        return false;
    }

    void advancePlace(char32_t character) {
        if (character == U'\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
    }

    ScriptSource& source_;
    std::vector<char> buffer_;
    std::size_t at_ = 0, size_ = 0, total_ = 0;
    bool ended_ = false;
    bool atStart_ = true;
    std::optional<ScriptError> fault_;
    int line_ = 1;
    int column_ = 1;
};

// {#N}: the raw code page 437 code N, with as many digits (and leading zeros) as written.
bool readRawCode(std::string_view text, Script& script, std::string& error) {
    const std::string_view digits = text.substr(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        error = "unknown key {" + std::string(text) + "}";
        return false;
    }
    int code = 0;
    for (char digit : digits)
        code = std::min(code * 10 + (digit - '0'), 1000);
    if (code < 1 || code > 255) {
        error = "the code in {" + std::string(text) + "} is out of range (1..255)";
        return false;
    }
    // Below 32 the chord, as it always was: a typed glyph is written as itself.
    script.keys.push_back(characterKey(static_cast<std::uint8_t>(code)));
    return true;
}

// {Enter}, {Ctrl+U}, ...: a named key.
bool readKeyName(std::string_view text, Script& script, std::string& error) {
    static const auto namedKeys = buildNamedKeys();
    const auto found = namedKeys.find(text);
    if (found == namedKeys.end()) {
        error = "unknown key {" + std::string(text) + "}";
        return false;
    }
    script.keys.push_back(found->second);
    return true;
}

// The forms that a recording adds; a key name never holds a blank.
constexpr std::string_view clockForm = "Clock ", pauseForm = "Pause ", prizeForm = "Prize ";

// {Clock S}: the game's next clock reading, S seconds since midnight.
bool readClock(std::string_view text, Script& script, std::string& error) {
    int centiseconds = 0;
    if (!parseClockReading(text.substr(clockForm.size()), centiseconds)) {
        error = "{" + std::string(text) +
                "}: not a number of seconds in [0, 86400) with at most two decimals";
        return false;
    }
    script.clock.push_back(centiseconds);
    return true;
}

// {Pause S}: the player paused S seconds before the next key; pauses before one key add up.
bool readPause(std::string_view text, Script& script, std::string& error) {
    long long centiseconds = 0;
    if (!parseSeconds(text.substr(pauseForm.size()), longestPause.count() / 10, centiseconds)) {
        error = "{" + std::string(text) + "}: not a number of seconds from 0 to " +
                std::to_string(longestPause.count() / 1000) + " with at most two decimals";
        return false;
    }
    const std::chrono::milliseconds length(centiseconds * 10);
    if (!script.pauses.empty() && script.pauses.back().keyIndex == script.keys.size())
        script.pauses.back().length = std::min(script.pauses.back().length + length, longestPause);
    else
        script.pauses.push_back({script.keys.size(), length});
    return true;
}

// One kind of form between braces: the texts that start with name, and what reads them.
struct NamedForm {
    std::string_view name;
    bool (*read)(std::string_view text, Script& script, std::string& error);
};

// Tried in order: the first form whose name starts the text reads it ("" takes any text).
constexpr NamedForm namedForms[] = {
    {"#", readRawCode},
    {clockForm, readClock},
    {pauseForm, readPause},
    {"", readKeyName},
};

// The text of a form is kept up to this many bytes; no form is nearly as long.
constexpr std::size_t formTextLimit = 256;

// {Prize LINE}: a line of the game's prize list, which the game reads; its place is kept for
// the faults the game finds in it.
bool readPrize(std::string_view text, bool cut, int line, int column, Script& script,
               ScriptError& error) {
    if (cut) {
        error = {line, column,
                 "{Prize ...} is longer than " + std::to_string(formTextLimit) + " bytes"};
        return false;
    }
    if (!script.prizeOrigins.empty())
        script.prizeText += '\n';
    script.prizeText += text.substr(prizeForm.size());
    script.prizeOrigins.emplace_back(line, column + 1 + static_cast<int>(prizeForm.size()));
    return true;
}

// Reads a form from behind its '{' (at line, column) to its '}' and adds what it stands for.
bool readNamedForm(ScriptReader& reader, int line, int column, Script& script, ScriptError& error) {
    const ScriptError unclosed{line, column, "'{' without its closing '}'"};
    std::string text;
    bool cut = false;
    char32_t character = 0;
    // The next character inside the form; false after a fault, or where the line or the script
    // ends before the '}'.
    const auto readInside = [&] {
        const ScriptReader::Next next = reader.next(character, error);
        if (next == ScriptReader::Next::fault)
            return false;
        if (next == ScriptReader::Next::end || character == U'\n') {
            error = unclosed;
            return false;
        }
        return true;
    };
    for (;;) {
        if (!readInside())
            return false;
        // A prize's name may hold a '}' or a '\\', each written after a '\\'.
        if (character == U'\\' && text.starts_with(prizeForm)) {
            if (!readInside())
                return false;
            if (character != U'}' && character != U'\\') {
                error = {line, column, "in {Prize ...} a '\\' stands only before '}' or '\\'"};
                return false;
            }
        } else if (character == U'}') {
            break;
        }
        cut = cut || text.size() >= formTextLimit;
        if (!cut)
            appendUtf8(text, character);
    }
    if (text.starts_with(prizeForm))
        return readPrize(text, cut, line, column, script, error);
    for (const NamedForm& form : namedForms) {
        if (!text.starts_with(form.name))
            continue;
        std::string message;
        if (form.read(text, script, message))
            return true;
        error = {line, column, withControlsNamed(message)};
        return false;
    }
    return false;
}

// Adds the key of one character that stands for itself (or is a line break).
bool readCharacter(ScriptReader& reader, char32_t character, int line, int column, Script& script,
                   ScriptError& error) {
    if (character == U'\r' || character == U'\n') {
        if (character == U'\r')
            reader.take('\n');
        script.keys.push_back(characterKey(keyCode::enter));
        return true;
    }
    const std::optional<Key> key = typedCharacterKey(character);
    if (!key) {
        error = {line, column,
                 "the character " + codePointName(character) + " is not in code page 437"};
        return false;
    }
    script.keys.push_back(*key);
    return true;
}

// A script already in memory, handed over in one piece.
class TextSource : public ScriptSource {
  public:
    explicit TextSource(std::string_view text) : text_(text) {}
    bool read(char* buffer, std::size_t size, std::size_t& count, std::string&) override {
        count = std::min(size, text_.size());
        std::copy_n(text_.data(), count, buffer);
        text_.remove_prefix(count);
        return true;
    }

  private:
    std::string_view text_;
};

}  // namespace

bool readScript(ScriptSource& source, Script& script, ScriptError& error) {
    script = Script{};
    ScriptReader reader(source);
    for (;;) {
        const int line = reader.line(), column = reader.column();
        char32_t character = 0;
        const ScriptReader::Next next = reader.next(character, error);
        if (next != ScriptReader::Next::character)
            return next == ScriptReader::Next::end;
        bool read = true;
        if (character != U'{') {
            read = readCharacter(reader, character, line, column, script, error);
        } else if (reader.take('{')) {
            script.keys.push_back(typedCharacter('{'));
        } else {
            read = readNamedForm(reader, line, column, script, error);
        }
        if (!read)
            return false;
    }
}

bool parseScript(std::string_view text, Script& script, ScriptError& error) {
    TextSource source(text);
    return readScript(source, script, error);
}

bool parseScript(std::string_view script, std::vector<Key>& keys, ScriptError& error) {
    Script read;
    const bool readable = parseScript(script, read, error);
    keys = std::move(read.keys);
    return readable;
}

std::optional<std::string> scriptKeyName(Key key) {
    static const auto namedKeys = buildNamedKeys();
    for (const auto& [name, named] : namedKeys) {
        if (named == key)
            return name;
    }
    return std::nullopt;
}

}  // namespace ww
