#pragma once
// How the terminal is asked to show the game (--terminal-graphics, or
// WARENWETTE_TERMINAL_GRAPHICS): needs nothing of the terminal backend, so that the command line
// can read it in every build.

#include <optional>
#include <string_view>

namespace ww::terminal {

/// What the terminal shows: the picture in pixels, in half blocks, or the text grid.
enum class GraphicsChoice {
    automatic,  // pixels where the terminal says it can, else blocks
    pixels,     // pixels even where the terminal does not say so
    blocks,     // the whole picture in half blocks where it fits, else the text grid
    text,       // always the text grid, one cell per character
};

/// The choice written as "auto", "pixels", "blocks" or "text"; nothing for anything else.
constexpr std::optional<GraphicsChoice> parseGraphicsChoice(std::string_view text) {
    if (text == "auto")
        return GraphicsChoice::automatic;
    if (text == "pixels")
        return GraphicsChoice::pixels;
    if (text == "blocks")
        return GraphicsChoice::blocks;
    if (text == "text")
        return GraphicsChoice::text;
    return std::nullopt;
}

}  // namespace ww::terminal
