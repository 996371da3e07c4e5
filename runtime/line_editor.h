#pragma once
// The line editor of a line entry: what each key does to the line, and the line on the screen.

#include <cstddef>

#include "platform/platform.h"
#include "runtime/screen.h"

namespace ww {

inline constexpr std::size_t maximumLineLength = 255;

/// The line being edited, its edit position 0..length and the insert flag.
struct EditedLine {
    ByteString text;
    std::size_t position = 0;
    bool insert = false;
};

enum class KeyEffect {
    edited,       // the line or the position may have changed
    refused,      // nothing changed; the player hears a beep
    ignored,      // nothing changed, silently
    finished,     // Enter: the entry is complete
    interrupted,  // Ctrl+C or Ctrl+Break: the program stops
};

/// Applies one key to the line by the editor's rules.
KeyEffect applyKey(EditedLine& line, Key key);

/// Lets the player type one line from the text cursor until Enter, and returns it; the cursor is
/// left right behind the line. The first key read is announced as a line entry.
ByteString editLine();

}  // namespace ww
