#pragma once
// The browser page as the game's platform: the canvas, the page's keys, Web Audio and the
// browser's timers. Built with Emscripten only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace ww {

/// Creates the platform of the page the program runs in.
std::unique_ptr<Platform> createWebPlatform();

/// Whether the page asks for calm flashes: the browser reports that the player wants less motion.
bool pageAsksForCalm();

/// Adds a piece of the game's recording to what the page offers for download at the end.
void recordOnPage(const std::string& text);

/// A prize list's bytes as the page holds them, with the name of the file they came from.
struct PagePrizeList {
    std::string name;
    std::string bytes;
};

/// The file the player chose with "Preise" before this game began (at most one byte past
/// limit is kept), if any; the page forgets it.
std::optional<PagePrizeList> takeChosenPrizeFile(std::size_t limit);
/// The list the page keeps for the games to come (its lines), if any.
std::optional<PagePrizeList> keptPrizeList(std::size_t limit);
/// Keeps this list for the games to come, until the player goes back to the game's own prizes.
void keepPrizeList(const PagePrizeList& list);
/// Shows these lines about a chosen list on the page (its faults, or a note); none hides them.
void showPrizeMessages(const std::vector<std::string>& lines);
/// Tells the page, and its screen reader, which list is in play: a file's, with its number of
/// prizes, or (an empty name) the game's own.
void showPrizesInPlay(const std::string& name, int count);

}  // namespace ww
