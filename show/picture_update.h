#pragma once
// The picture as the show sends it to a phone: only the text cells (8 x 8 pixels) that changed
// since the picture the phone has, after moving its text up where the screen scrolled, or the
// whole picture where that is shorter. Pure.
//
// A binary message: byte 0 is 1 for a whole picture, followed by its 32000 bytes (two pixels a
// byte, the left one in the high half, row by row); or 2 for cells, followed for each changed
// cell by its number (row * 40 + column from 0, two bytes, low byte first) and its 32 bytes
// (the cell's eight rows of eight pixels, packed the same way); or 3 for a scroll, followed by
// the number of text rows N (1..23) by which text rows 1..24 move up, the N rows that come in
// at the bottom of them black, and then the changed cells as after a 2.

#include <cstdint>
#include <vector>

#include "platform/picture.h"

namespace ww::show {

inline constexpr std::uint8_t wholePictureMessage = 1;
inline constexpr std::uint8_t cellsMessage = 2;
inline constexpr std::uint8_t scrolledCellsMessage = 3;

/// The shortest message that turns the picture before into the picture after; empty when they
/// are the same. Without a picture before, the whole picture.
std::vector<std::uint8_t> pictureUpdate(const Picture* before, const Picture& after);

/// Applies such a message to a picture; false (the picture unchanged) for a malformed one.
bool applyPictureUpdate(const std::vector<std::uint8_t>& message, Picture& picture);

}  // namespace ww::show
