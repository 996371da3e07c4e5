#pragma once
// What the parts of the screen layer share among themselves; not for the game.

#include <cstdint>
#include <optional>

#include "screen/platform.h"
#include "screen/screen.h"

namespace ww::detail {

/// The one ScreenState, writable.
ScreenState& state();
/// The platform the layer draws and reads through.
Platform& platform();

/// Sets one pixel (ignored outside the picture); the cell it lies in no longer holds text.
void setPixel(int x, int y, int colour);
/// Draws a glyph into a text cell (rows 1..25) and records it in the text map; no cursor logic.
void drawGlyphAt(int row, int column, std::uint8_t code);
/// How often rows 1..24 have scrolled so far; lets the line editor follow its line.
long scrollCount();
/// Where the line editor's cursor stands, shown to the platform with the picture.
void setEditCursor(std::optional<EditCursor> cursor);
/// Shows the picture to the player at this moment.
void show(ShowMoment moment);
/// The end of a fatal stop: "press any key", the pause, the wait, and the end of the run.
[[noreturn]] void confirmAndStop();

/// The colour of a pixel inside the picture.
inline int pixelAt(int x, int y) {
    return state().picture[pixelIndex(x, y)];
}
/// True for a point inside the picture.
constexpr bool insidePicture(int x, int y) {
    return x >= 0 && x < pictureWidth && y >= 0 && y < pictureHeight;
}

}  // namespace ww::detail
