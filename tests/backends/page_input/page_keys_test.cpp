// The page's key numbers, as the browser page and the phones send them.

#include "backends/page_input/page_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace ww {
namespace {

constexpr std::int64_t unit = 0x200000;  // the page's kinds of keys, as web_keys.js numbers them

TEST(PageKey, EveryKindAndItsBounds) {
    struct Case {
        std::int64_t number;
        std::optional<Key> key;
    };
    const std::vector<Case> cases{
        {unit + 'j', typedCharacter('j')},
        {unit + 0xA7, typedCharacter(21)},  // "§" is typed, not Ctrl+U
        {unit + 0x110000, std::nullopt},
        {2 * unit + 21, ctrlKey('U')},
        {2 * unit + 32, std::nullopt},
        {3 * unit + 0, ctrlBreakKey},
        {3 * unit + 256, std::nullopt},
        {4 * unit + 'a', extendedKey(scan::altA)},
        {4 * unit + '1', std::nullopt},  // no letter: not Ctrl+Break
        {0, std::nullopt},
        {5 * unit, std::nullopt},
        {-1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageKey(c.number), c.key) << c.number;
}

}  // namespace
}  // namespace ww
