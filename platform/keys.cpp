// Key codes shared by the backends.

#include <string_view>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace ww {

std::optional<Key> typedCharacterKey(char32_t character) {
    const std::optional<std::uint8_t> code = unicodeToCp437(character);
    if (!code)
        return std::nullopt;
    // A raw control character is what a terminal sends for the chord; a layout's "§" comes as
    // U+00A7 and only shares the chord's code.
    return character < 32 ? characterKey(*code) : typedCharacter(*code);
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
