#include "backends/terminal/terminal_keys.h"

#define NCURSES_NOMACROS 1
#include <curses.h>

#include <charconv>
#include <string_view>
#include <utility>

namespace ww::terminal {

namespace {

constexpr char32_t escape = keyCode::escape;

constexpr char32_t bell = 7;
// The longest answer worth reading ("6;512;512" is nine); anything longer is no cell size.
constexpr std::size_t longestParameters = 16;

// A number of at most four digits; 0 otherwise.
int smallNumber(std::string_view text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || text.size() > 4)
        return 0;
    return number;
}

// Esc and this begin a string that runs to its terminator: an application program command
// (kitty's answer), a device control string, an operating system command, a privacy message.
bool startsString(char32_t c) {
    return c == U'_' || c == U'P' || c == U']' || c == U'^';
}

bool isAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

}  // namespace

std::optional<KeyEvent> characterKeyEvent(char32_t character) {
    if (character == 0)
        return std::nullopt;
    // Terminals send Backspace as DEL or as Ctrl+H.
    if (character == 127 || character == keyCode::backspace)
        return Key{characterKey(keyCode::backspace)};
    if (auto key = typedCharacterKey(character))
        return KeyEvent{*key};
    return RefusedCharacter{};
}

const std::vector<NamedKeyCapability>& namedKeyCapabilities() {
    static const std::vector<NamedKeyCapability> capabilities{
        {"kLFT5", scan::ctrlLeft}, {"kRIT5", scan::ctrlRight},  {"kEND5", scan::ctrlEnd},
        {"kHOM5", scan::ctrlHome}, {"kPRV5", scan::ctrlPageUp}, {"kNXT5", scan::ctrlPageDown},
    };
    return capabilities;
}

std::optional<KeyEvent> functionKeyEvent(int keyCode,
                                         const std::map<int, std::uint8_t>& extraCodes) {
    auto extended = [](std::uint8_t scanCode) {
        return std::optional<KeyEvent>{extendedKey(scanCode)};
    };
    // xterm numbers Shift+F1.. as F13.., Ctrl+F1.. as F25..; the PC gives them their own codes.
    if (keyCode >= KEY_F(1) && keyCode <= KEY_F(36)) {
        const int index = (keyCode - KEY_F(1)) % 12, group = (keyCode - KEY_F(1)) / 12;
        static constexpr std::uint8_t tenths[3] = {scan::f1, scan::shiftF1, scan::ctrlF1};
        static constexpr std::uint8_t elevenths[3] = {scan::f11, scan::shiftF11, scan::ctrlF11};
        if (index < 10)
            return extended(static_cast<std::uint8_t>(tenths[group] + index));
        return extended(static_cast<std::uint8_t>(elevenths[group] + index - 10));
    }
    switch (keyCode) {
        case KEY_UP:
            return extended(scan::up);
        case KEY_DOWN:
            return extended(scan::down);
        case KEY_LEFT:
        case KEY_SLEFT:
            return extended(scan::left);
        case KEY_RIGHT:
        case KEY_SRIGHT:
            return extended(scan::right);
        case KEY_HOME:
        case KEY_SHOME:
        case KEY_A1:
            return extended(scan::home);
        case KEY_END:
        case KEY_SEND:
        case KEY_C1:
            return extended(scan::end);
        case KEY_PPAGE:
        case KEY_A3:
            return extended(scan::pageUp);
        case KEY_NPAGE:
        case KEY_C3:
            return extended(scan::pageDown);
        case KEY_IC:
        case KEY_SIC:
            return extended(scan::insert);
        case KEY_DC:
        case KEY_SDC:
            return extended(scan::del);
        case KEY_BTAB:
            return extended(scan::shiftTab);
        case KEY_BACKSPACE:
            return Key{characterKey(keyCode::backspace)};
        case KEY_ENTER:
            return Key{characterKey(keyCode::enter)};
        case KEY_BREAK:
            return Key{ctrlBreakKey};
        default:
            break;
    }
    if (auto found = extraCodes.find(keyCode); found != extraCodes.end()) {
        return extended(found->second);
    }
    return std::nullopt;
}

KeyDecoder::KeyDecoder(std::map<int, std::uint8_t> extraCodes)
    : extraCodes_(std::move(extraCodes)) {}

void KeyDecoder::emit(std::optional<KeyEvent> event) {
    if (event)
        events_.push_back(*event);
}

void KeyDecoder::feedCharacter(char32_t character) {
    switch (state_) {
        case State::plain:
            if (character == escape) {
                state_ = State::escape;
            } else {
                emit(characterKeyEvent(character));
            }
            return;
        case State::escape:
            if (character == U'[') {
                state_ = State::controlSequence;
                parameters_.clear();
                parametersCut_ = false;
            } else if (character == U'O') {
                state_ = State::singleShift;
            } else if (startsString(character)) {
                state_ = State::string;
            } else if (isAsciiLetter(character)) {
                // Terminals send Alt with a letter as Esc and the letter.
                const char letter = static_cast<char>(character & ~0x20u);
                emit(Key{extendedKey(altLetterScan(letter))});
                state_ = State::plain;
            } else if (character == escape) {
                emit(Key{characterKey(keyCode::escape)});
            } else {
                emit(Key{characterKey(keyCode::escape)});
                state_ = State::plain;
                feedCharacter(character);
            }
            return;
        case State::controlSequence:
            // A sequence terminfo does not describe: swallow it whole rather than type it.
            if (character >= 0x20 && character <= 0x3F) {
                if (character < 0x30 || parameters_.size() == longestParameters)
                    parametersCut_ = true;
                else
                    parameters_ += static_cast<char>(character);
                return;
            }
            state_ = State::plain;
            if (character >= 0x40 && character <= 0x7E) {
                endControlSequence(character);
                return;
            }
            feedCharacter(character);
            return;
        case State::singleShift:
            state_ = State::plain;
            if (character >= 0x20 && character <= 0x7E)
                return;
            feedCharacter(character);
            return;
        case State::string:
            // Dropped unread, however long. A control character no answer holds is typed: a
            // string begun by Alt with a key is given up at Enter.
            if (character == escape) {
                state_ = State::stringEscape;
            } else if (character == bell) {
                state_ = State::plain;
            } else if (character < 0x20) {
                state_ = State::plain;
                feedCharacter(character);
            }
            return;
        case State::stringEscape:
            // Esc \ ends the string; Esc with anything else begins a sequence of its own.
            state_ = State::escape;
            if (character == U'\\')
                state_ = State::plain;
            else
                feedCharacter(character);
            return;
    }
}

void KeyDecoder::endControlSequence(char32_t final) {
    if (final != U't' || parametersCut_ || !parameters_.starts_with("6;"))
        return;
    const std::string_view sizes = std::string_view(parameters_).substr(2);
    const std::size_t between = sizes.find(';');
    if (between == std::string_view::npos)
        return;
    emit(CellSizeAnswer{smallNumber(sizes.substr(between + 1)),
                        smallNumber(sizes.substr(0, between))});
}

void KeyDecoder::feedFunctionKey(int keyCode) {
    // Esc in front of a known key is how some terminals send Alt with it: keep the key.
    state_ = State::plain;
    emit(functionKeyEvent(keyCode, extraCodes_));
}

void KeyDecoder::feedPause() {
    if (state_ == State::escape)
        emit(Key{characterKey(keyCode::escape)});
    // A terminal's answer may come in pieces: only silence ends it.
    if (!inSequence())
        state_ = State::plain;
}

void KeyDecoder::feedSilence() {
    feedPause();
    state_ = State::plain;
}

bool KeyDecoder::inSequence() const {
    return state_ == State::controlSequence || state_ == State::string ||
           state_ == State::stringEscape;
}

}  // namespace ww::terminal
