#pragma once
// The kitty graphics protocol: the picture as one image of PNG data in the game's own colours,
// sent whole once and then edited in place, in chunks the terminal takes whole.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace ww::terminal {

/// The id of the one image that shows the picture; unusual, so that another program's images
/// in the same window are left alone.
inline constexpr std::uint32_t kittyImageId = 0x57570001;

/// A rectangle of the picture's pixels after scaling: x and width in scaled pixels.
struct ScaledArea {
    int x, y, width, height;
};

/// A PNG of this area of the picture scaled by whole pixels: indexed colour with only the
/// colours the area shows, at the fewest bits per pixel, each row that repeats the one above
/// it filtered to zeros.
std::string picturePng(const Picture& picture, int scaleX, int scaleY, ScaledArea area);

/// One graphics command with these keys and this data in base64, in chunks of at most 4096
/// bytes, each a whole escape sequence that asks for no answer.
std::string kittyCommand(std::string_view keys, std::string_view data);

/// The command that shows the whole picture scaled as the image, at the cursor with this
/// offset in pixels into its cell, the cursor left where it is.
std::string kittyShow(const Picture& picture, int scaleX, int scaleY, int offsetX, int offsetY);

/// The command that paints this area of the picture over the same area of the image shown.
std::string kittyEdit(const Picture& picture, int scaleX, int scaleY, ScaledArea area);

/// The command that takes the image, its placement and its data away.
std::string kittyDelete();

}  // namespace ww::terminal
