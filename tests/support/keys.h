#pragma once
// Keys as the tests type them.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace ww {

/// The keys of a, then those of b.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b);

namespace testing {

/// One character key per byte (code page 437), with a byte's editing meaning where it has one
/// ("\x1b" is Esc, "\t" Tab); '\n' and '\r' are Enter.
std::vector<Key> typed(std::string_view text);

/// Keys from arbitrary bytes, for the fuzzers: a zero byte makes the next byte a scan code,
/// every other byte is a character key.
std::vector<Key> keysFromBytes(const std::uint8_t* data, std::size_t size);

}  // namespace testing
}  // namespace ww
