#pragma once
// What the parts of the runtime share among themselves, and what its tests look into; not
// for the game, which sees only screen.h.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/platform.h"
#include "runtime/screen.h"

namespace ww {

/// The runtime's state, for tests and the replay's frames.
const ScreenState& screenState();
/// The picture, text map and editor cursor as a platform sees them.
ScreenView currentView();

/// Draws one character at the cursor and moves it on (wrapping first when pending).
void writeGlyph(std::uint8_t code);
/// Ends the line: next row, or the scroll of rows 1..24 on rows 24 and 25.
void lineEnd();
/// Ends the line first when an item of this length would not end by column 40.
void fitRule(std::size_t length);

/// The printed text of a number: sign place, digits, one blank.
ByteString formatNumber(Integer16 value);
/// The printed text of a single: at most 7 significant digits, fixed or exponent form.
ByteString formatNumber(Single value);

/// The generator's whole state, 24 bits.
std::uint32_t randomSeed();
/// Puts the generator into a known state, for tests.
void setRandomSeed(std::uint32_t seed);

namespace detail {

/// The messages of the fatal stops and of a line entry's number that is too large.
inline constexpr std::string_view overflowMessage =
    "\x9A"
    "berlauf";
inline constexpr std::string_view illegalCallMessage = "Unzul\x84ssiger Funktionsaufruf";

/// The one ScreenState, writable.
ScreenState& state();
/// The platform the runtime draws and reads through.
Platform& platform();
/// Puts the random generator at its start seed, as every run begins.
void restartRandom();

/// Sets one pixel (ignored outside the picture); the cell it lies in no longer holds text.
void setPixel(int x, int y, int colour);
/// Draws a glyph into a text cell (rows 1..25) and records it in the text map; no cursor logic.
void drawGlyphAt(int row, int column, std::uint8_t code);
/// How often rows 1..24 have scrolled so far; lets the line editor follow its line.
long scrollCount();
/// Where the line editor's cursor stands and the line it edits, handed to the platform with
/// the picture.
void setEditCursor(std::optional<EditCursor> cursor, std::optional<EditedText> edited);
/// Presents the picture to the player at this moment.
void present(PresentMoment moment);
/// The end of a fatal stop: "press any key", the pause, the wait, and the end of the run.
[[noreturn]] void confirmAndStop();

/// True for a point inside the picture.
constexpr bool insidePicture(int x, int y) {
    return x >= 0 && x < pictureWidth && y >= 0 && y < pictureHeight;
}

}  // namespace detail
}  // namespace ww
