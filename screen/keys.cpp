// Key codes shared by the backends.

#include <string_view>

#include "screen/platform.h"

namespace ww {

std::uint8_t altLetterScan(char letter) {
    // The letters in the order of their PC scan codes, row by row of the keyboard.
    constexpr std::string_view rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    constexpr std::uint8_t rowStarts[] = {16, 30, 44};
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
