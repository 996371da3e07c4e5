#pragma once
// The browser page as the game's platform: the canvas, the page's keys, Web Audio and the
// browser's timers. Built with Emscripten only.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace ww {

/// Creates the platform of the page the program runs in.
std::unique_ptr<Platform> createWebPlatform();

/// Whether the page asks for calm flashes: the browser reports that the player wants less motion.
bool pageAsksForCalm();

/// Adds a piece of the game's recording to what the page offers for download at the end.
void recordOnPage(const std::string& text);

}  // namespace ww
