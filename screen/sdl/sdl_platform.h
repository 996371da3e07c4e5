#pragma once
// The window backend: the game in a desktop window through SDL2.

#include <memory>
#include <string>

namespace ww {

class Platform;

/// Opens the game's window (not yet shown; fullscreen from the start when asked), or returns
/// nullptr with a one-line reason.
std::unique_ptr<Platform> createWindowPlatform(std::string& whyNot, bool fullscreen = false);

}  // namespace ww
