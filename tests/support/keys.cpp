/*
 * Builds key lists for tests out of readable text or raw bytes, and joins such lists with +.
 */
#include "tests/support/keys.h"

namespace ww {

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

namespace testing {

std::vector<Key> typed(std::string_view text) {
    std::vector<Key> keys;
    for (char byte : text) {
        const auto code = static_cast<std::uint8_t>(byte);
        keys.push_back(characterKey(byte == '\n' ? keyCode::enter : code));
    }
    return keys;
}

std::vector<Key> keysFromBytes(const std::uint8_t* data, std::size_t size) {
    std::vector<Key> keys;
    for (std::size_t i = 0; i < size; ++i) {
        // The bytes 0, 72, 65 give the extended key 72, then the character key 65. A zero in last
        // place becomes a character key.
        if (data[i] == 0 && i + 1 < size)
            keys.push_back(extendedKey(data[++i]));
        else
            keys.push_back(characterKey(data[i]));
    }
    return keys;
}

}  // namespace testing
}  // namespace ww
