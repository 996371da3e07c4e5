#pragma once
// The terminal backend: plays in the terminal the program was started from, through ncurses.

#include <memory>
#include <optional>
#include <string>

#include "backends/terminal/terminal_graphics.h"
#include "platform/join_code.h"
#include "platform/platform.h"

namespace ww {

/// A platform on the terminal of standard input and output, or null with the reason in whyNot;
/// graphics as asked, else as WARENWETTE_TERMINAL_GRAPHICS says, else chosen by the terminal;
/// with a join code beside or below the picture for as long as it runs, where there is room.
std::unique_ptr<Platform> createTerminalPlatform(
    std::string& whyNot, std::optional<terminal::GraphicsChoice> graphics = std::nullopt,
    std::optional<JoinCode> join = std::nullopt);

}  // namespace ww
