#pragma once
// The key numbers a page's keyboard sends (web_keys.js encodes them): the browser page and the
// show's phones share them.

#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace ww {

/// The key of a browser page's key number (kind * 0x200000 + value, as web_keys.js encodes it:
/// kind 1 a typed Unicode character, 2 a control code, 3 a PC scan code, 4 Alt with a letter);
/// nothing for any other number or a character that code page 437 lacks.
std::optional<Key> pageKey(std::int64_t number);

}  // namespace ww
