#pragma once
// The window backend: the game in a desktop window through SDL2.

#include <memory>
#include <optional>
#include <string>

#include "platform/join_code.h"

namespace ww {

class Platform;

/// How the window starts.
struct WindowSettings {
    bool fullscreen = false;
    bool integerScale = false;     // every picture pixel the same whole number of screen pixels
    std::optional<JoinCode> join;  // shown beside the picture for as long as the window is open
};

/// Opens the game's window (not yet shown), or returns nullptr with a one-line reason.
std::unique_ptr<Platform> createWindowPlatform(std::string& whyNot,
                                               const WindowSettings& settings = {});

}  // namespace ww
