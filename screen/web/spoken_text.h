#pragma once
// What a screen reader hears of the game: the text each wait adds to the screen, read from the
// text map (never from the pixels), and what the wait asks for.

#include <string>

#include "screen/picture.h"

namespace ww {

/// The words of one wait, in UTF-8.
struct SpokenText {
    std::string news;      // the text added since the last wait, one line per row
    std::string question;  // what the wait asks for: the entry's prompt, or the last new line
};

/// Follows the text map from wait to wait.
class SpokenScreen {
  public:
    /// The words of a wait that shows this screen; the next wait is compared with it.
    SpokenText atWait(const ScreenView& view);

  private:
    TextMap heard_{};
};

}  // namespace ww
