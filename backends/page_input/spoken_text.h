#pragma once
// What a screen reader hears of the game: at every wait, each row of text written since the last
// wait (also when it holds what it held before), read from the text map, never from the pixels,
// in the order it was written, and what the wait asks for. An item a player typed in a table is
// said with that player's name.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace ww {

/// The words of one wait, in UTF-8.
struct SpokenText {
    std::string news;      // the rows written since the last wait, one line each, the prompt last
    std::string question;  // what the wait asks for: the entry's prompt, or all of the news
};

/// Follows the screen from wait to wait.
class SpokenScreen {
  public:
    /// Whose line entry comes next: a player 1..4, or 0 when any player may answer.
    void entryAnnounced(int player);
    /// A player's name (1..4), in code page 437, as the game accepted it.
    void playerNamed(int player, std::string_view name);
    /// The words of a wait that shows this screen; the next wait says what is written after it.
    /// Without the view's write stamps every row that holds text counts as written. The first
    /// item written under labels after a named player's line entry, before the next entry
    /// begins, is said with the player's name instead of its label.
    SpokenText atWait(const ScreenView& view);

  private:
    std::uint64_t heardUpTo_ = 0;  // the newest write stamp heard so far
    int player_ = 0;               // whose line entry comes or runs
    static constexpr int maxPlayers = 4;
    std::array<std::string, maxPlayers> names_;  // UTF-8, without blanks around
    std::string typist_;  // who types the next item under labels; empty for nobody named
};

}  // namespace ww
