// The page's key numbers, decoded.

#include "backends/page_input/page_keys.h"

namespace ww {

// The quotient by kindUnit picks the kind and the remainder is its value: 0x40000D gives kind 2,
// value 13. Each case checks the range before narrowing, so 0x400020 gives nothing.
std::optional<Key> pageKey(std::int64_t number) {
    constexpr std::int64_t kindUnit = 0x200000;
    enum Kind { unicodeCharacter = 1, controlCode = 2, extendedScan = 3, altLetter = 4 };
    // From here on the remainder cannot be negative, so the cases test only upper bounds.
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
        // Numbers below kindUnit have kind 0 and end here: a bare 65 is no key.
        default:
            return std::nullopt;
    }
}

}  // namespace ww
