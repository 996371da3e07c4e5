// The keys that typed characters and Alt with a letter give, as every backend reads them.

#include <gtest/gtest.h>

#include <optional>

#include "platform/platform.h"

namespace ww {
namespace {

// A code below 32 has two keys: U+001F gives the chord with code 31, U+25BC the typed glyph with
// the same code. A character without a code gives no key at all.
TEST(TypedCharacterKey, ControlCharactersAreChordsAndTheirGlyphsAreTyped) {
    EXPECT_EQ(typedCharacterKey(U'\x01'), characterKey(1));
    EXPECT_EQ(typedCharacterKey(U'\x1F'), characterKey(31));
    EXPECT_EQ(typedCharacterKey(U'\u00A7'), typedCharacter(21));  // the section sign
    EXPECT_EQ(typedCharacterKey(U'\u25BC'), typedCharacter(31));
    EXPECT_EQ(typedCharacterKey(U' '), characterKey(' '));
    EXPECT_EQ(typedCharacterKey(U'\u00FC'), characterKey(0x81));
    EXPECT_EQ(typedCharacterKey(U'\u20AC'), std::nullopt);
    EXPECT_EQ(typedCharacterKey(U'\0'), std::nullopt);
}

// Scan codes run along the keyboard rows, not the alphabet: Q to P is 16 to 25, A to L 30 to 38, Z
// to M 44 to 50. The ends of each row catch a shifted row, and 0 stands for no letter.
TEST(AltLetterScan, EveryRowsFirstAndLastLetterInEitherCase) {
    for (auto [letter, expected] : {std::pair{'Q', 16},
                                    {'q', 16},
                                    {'P', 25},
                                    {'A', 30},
                                    {'L', 38},
                                    {'Z', 44},
                                    {'z', 44},
                                    {'M', 50},
                                    {'m', 50},
                                    {'1', 0}}) {
        EXPECT_EQ(altLetterScan(letter), expected) << letter;
    }
}

}  // namespace
}  // namespace ww
