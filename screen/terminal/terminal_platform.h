#pragma once
// The terminal backend: plays in the terminal the program was started from, through ncurses.

#include <memory>
#include <string>

#include "screen/platform.h"

namespace ww {

/// A platform on the terminal of standard input and output, or null with the reason in whyNot.
std::unique_ptr<Platform> createTerminalPlatform(std::string& whyNot);

}  // namespace ww
