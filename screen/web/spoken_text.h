#pragma once
// What a screen reader hears of the game: at every wait, each row of text written since the last
// wait (also when it holds what it held before), read from the text map, never from the pixels,
// in the order it was written, and what the wait asks for.

#include <cstdint>
#include <string>

#include "screen/picture.h"

namespace ww {

/// The words of one wait, in UTF-8.
struct SpokenText {
    std::string news;      // the rows written since the last wait, one line each, the prompt last
    std::string question;  // what the wait asks for: the entry's prompt, or all of the news
};

/// Follows the screen from wait to wait.
class SpokenScreen {
  public:
    /// The words of a wait that shows this screen; the next wait says what is written after it.
    /// Without the view's write stamps every row that holds text counts as written.
    SpokenText atWait(const ScreenView& view);

  private:
    std::uint64_t heardUpTo_ = 0;  // the newest write stamp heard so far
};

}  // namespace ww
