/*
 * Translates the text of a script into keys. parseScript() walks it through a ScriptReader, which
 * decodes UTF-8 and tracks the place for error messages. Plain characters and line ends become
 * keys directly, while an opening brace hands over to readNamedKey(), which looks in the table of
 * names and then tries a numeric code. The first error stops the walk.
 */
#include "tools/replay/script.h"

#include <cstdio>
#include <map>
#include <optional>

#include "screen/cp437.h"

namespace ww {
namespace {

std::map<std::string, Key, std::less<>> buildNamedKeys() {
    // Names are matched exactly, including upper and lower case.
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
    // F1 to F10 have consecutive scan codes, so F10 is scan::f1 + 9. F11 and F12 do not continue
    // the run and are listed above.
    for (int n = 1; n <= 10; ++n) {
        keys["F" + std::to_string(n)] = extendedKey(static_cast<std::uint8_t>(scan::f1 + n - 1));
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        keys[std::string("Ctrl+") + letter] = ctrlKey(letter);
        keys[std::string("Alt+") + letter] = extendedKey(altLetterScan(letter));
    }
    return keys;
}

// Accepts "#1" to "#255", leading zeros included: "#065" is 65. At most three digits are read, so
// the sum stays below 1000 and cannot overflow.
std::optional<Key> rawCodeKey(std::string_view name) {
    if (name.size() < 2 || name.size() > 4 || name[0] != '#')
        return std::nullopt;
    int code = 0;
    for (char digit : name.substr(1)) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        code = code * 10 + (digit - '0');
    }
    // "#0" and "#256" are refused, so the cast below loses nothing.
    if (code < 1 || code > 255)
        return std::nullopt;
    // Below 32 the chord, as it always was: a typed glyph is written as itself.
    return characterKey(static_cast<std::uint8_t>(code));
}

// Walks the script character by character, keeping the line and column of each.
class ScriptReader {
  public:
    explicit ScriptReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    int line() const { return line_; }
    int column() const { return column_; }

    // The next character, or false with the reason in error.
    bool next(char32_t& character, ScriptError& error) {
        Utf8Decoder decoder;
        // The place of the character's first byte, for the error messages.
        const int startLine = line_, startColumn = column_;
        while (at_ < text_.size()) {
            // "ü" is two bytes: the first leaves the decoder incomplete, the second completes it,
            // and the column moves on by one.
            const auto status = decoder.feed(static_cast<std::uint8_t>(text_[at_++]));
            if (status == Utf8Decoder::Status::incomplete)
                continue;
            if (status == Utf8Decoder::Status::invalid) {
                error = {startLine, startColumn, "not valid UTF-8"};
                return false;
            }
            character = decoder.character();
            advancePlace(character);
            return true;
        }
        // Callers check that text is left before they call, so coming here means that a character
        // was cut off.
        error = {startLine, startColumn, "the script ends inside a UTF-8 character"};
        return false;
    }

    // Compares one raw byte, which suits ASCII characters: the bytes of longer UTF-8 characters
    // are all 0x80 or above.
    bool peekIs(char c) const { return at_ < text_.size() && text_[at_] == c; }

  private:
    void advancePlace(char32_t character) {
        if (character == U'\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
    int column_ = 1;
};

bool readNamedKey(ScriptReader& reader, std::vector<Key>& keys, ScriptError& error) {
    static const auto namedKeys = buildNamedKeys();
    const int line = reader.line(), column = reader.column() - 1;
    std::string name;
    char32_t character = 0;
    for (;;) {
        if (reader.atEnd()) {
            error = {line, column, "'{' without its closing '}'"};
            return false;
        }
        if (!reader.next(character, error))
            return false;
        if (character == U'}')
            break;
        // A line end or an overlong name stops the search, so a forgotten '}' is reported at its
        // brace instead of swallowing the script.
        if (character == U'\n' || name.size() > 20) {
            error = {line, column, "'{' without its closing '}'"};
            return false;
        }
        appendUtf8(name, character);
    }
    if (auto found = namedKeys.find(name); found != namedKeys.end()) {
        keys.push_back(found->second);
        return true;
    }
    if (auto raw = rawCodeKey(name)) {
        keys.push_back(*raw);
        return true;
    }
    error = {line, column, "unknown key {" + name + "}"};
    return false;
}

}  // namespace

bool parseScript(std::string_view script, std::vector<Key>& keys, ScriptError& error) {
    // On failure keys holds what was read before the error.
    keys.clear();
    ScriptReader reader(script);
    char32_t character = 0;
    while (!reader.atEnd()) {
        const int line = reader.line(), column = reader.column();
        if (!reader.next(character, error))
            return false;
        if (character == U'{') {
            if (reader.peekIs('{')) {
                // The result can be ignored, since peekIs() has just seen a complete one-byte
                // character.
                reader.next(character, error);
                keys.push_back(typedCharacter('{'));
            } else if (!readNamedKey(reader, keys, error)) {
                return false;
            }
            continue;
        }
        if (character == U'\r') {
            // A carriage return with a line feed is one Enter, so "a\r\nb" gives three keys.
            if (reader.peekIs('\n'))
                reader.next(character, error);
            keys.push_back(characterKey(keyCode::enter));
            continue;
        }
        if (character == U'\n') {
            keys.push_back(characterKey(keyCode::enter));
            continue;
        }
        // A '}' outside a name also comes here and is typed as itself, without doubling.
        const std::optional<Key> key = typedCharacterKey(character);
        if (!key) {
            // The longest form, "U+10FFFF", fits with its end mark.
            char shown[16];
            std::snprintf(shown, sizeof shown, "U+%04X", static_cast<unsigned>(character));
            error = {line, column,
                     std::string("the character ") + shown + " is not in code page 437"};
            return false;
        }
        keys.push_back(*key);
    }
    return true;
}

}  // namespace ww
