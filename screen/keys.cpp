// Key codes shared by the backends.

#include <string_view>

#include "screen/cp437.h"
#include "screen/platform.h"

namespace ww {

std::optional<Key> typedCharacterKey(char32_t character) {
    const std::optional<std::uint8_t> code = unicodeToCp437(character);
    if (!code)
        return std::nullopt;
    // A raw control character is what a terminal sends for the chord; a layout's "§" comes as
    // U+00A7 and only shares the chord's code.
    return character < 32 ? characterKey(*code) : typedCharacter(*code);
}

std::optional<Key> pageKey(std::int64_t number) {
    constexpr std::int64_t kindUnit = 0x200000;
    enum Kind { unicodeCharacter = 1, controlCode = 2, extendedScan = 3, altLetter = 4 };
    if (number < 0)
        return std::nullopt;
    const std::int64_t value = number % kindUnit;
    switch (number / kindUnit) {
        case unicodeCharacter:
            return value <= 0x10FFFF ? typedCharacterKey(static_cast<char32_t>(value))
                                     : std::nullopt;
        case controlCode:
            return value < 32 ? std::optional(characterKey(static_cast<std::uint8_t>(value)))
                              : std::nullopt;
        case extendedScan:
            return value < 256 ? std::optional(extendedKey(static_cast<std::uint8_t>(value)))
                               : std::nullopt;
        case altLetter:
            if ((value >= 'A' && value <= 'Z') || (value >= 'a' && value <= 'z'))
                return extendedKey(altLetterScan(static_cast<char>(value)));
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::uint8_t altLetterScan(char letter) {
    // The letters in the order of their PC scan codes, row by row of the keyboard.
    constexpr std::string_view rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    constexpr std::uint8_t rowStarts[] = {scan::altQ, scan::altA, scan::altZ};
    const char upper =
        (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    for (int row = 0; row < 3; ++row) {
        const std::size_t at = rows[row].find(upper);
        if (at != std::string_view::npos)
            return static_cast<std::uint8_t>(rowStarts[row] + at);
    }
    return 0;
}

}  // namespace ww
