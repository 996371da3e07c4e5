#pragma once
// The browser page as the game's platform: the canvas, the page's keys, Web Audio and the
// browser's timers. Built with Emscripten only.

#include <memory>

#include "screen/platform.h"

namespace ww {

/// Creates the platform of the page the program runs in.
std::unique_ptr<Platform> createWebPlatform();

}  // namespace ww
