#pragma once
// Where the window puts the join code and its address: the code with its caption in a panel
// beside the picture, the address in a strip along the window's foot, all in whole screen pixels
// so that every module and every font pixel comes out crisp. Pure arithmetic, without SDL.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ww::sdl {

/// A rectangle in screen pixels.
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Area&, const Area&) = default;
};

/// How the picture is fitted into an area of the window.
using PictureFit = std::function<Area(const Area&)>;

/// What the window shows for phones to join: the code's modules along each side with the quiet
/// zone, the caption under the code, a notice under the caption (code page 437; none when
/// empty) and the address.
struct PanelContent {
    int modules = 0;
    std::string caption;
    std::string address;
    std::string notice;
};

/// Lines of text in the font, scaled by whole screen pixels.
struct TextLayout {
    int x = 0, y = 0;  // the first line's top left corner
    int scale = 0;     // screen pixels per font pixel
    std::vector<std::string> lines;
    friend bool operator==(const TextLayout&, const TextLayout&) = default;
};

/// The panel's inside: the light box, the code in it and the caption's lines (the notice's
/// after them) under the code.
struct PanelLayout {
    Area light;  // the light box around the code and the caption
    int codeX = 0, codeY = 0;
    int module = 0;  // screen pixels per module
    TextLayout caption;
    friend bool operator==(const PanelLayout&, const PanelLayout&) = default;
};

/// The address in its light box.
struct AddressLayout {
    Area light;
    TextLayout text;
    friend bool operator==(const AddressLayout&, const AddressLayout&) = default;
};

/// The text in lines of at most width characters, broken only after a blank (which the line
/// then drops) or a "/"; nothing when a piece between them is longer than a line.
std::optional<std::vector<std::string>> breakLines(std::string_view text, int width);

/// The largest font scale for a window of this height: text about as tall as a television's
/// smallest, so that it can be read from a sofa.
int largestTextScale(int windowHeight);

/// The panel's inside with the largest caption up to largestScale (a font pixel at most half a
/// module), then the largest modules, that fit the area with the notice's lines under the
/// caption's; nothing when not even the smallest fit.
std::optional<PanelLayout> layoutPanel(const Area& area, int modules, std::string_view caption,
                                       int largestScale, std::string_view notice = {});

/// The address centred at the foot of a window of this size, in the largest scale up to
/// largestTextScale at which it fits, in as few lines as that scale allows; nothing when it
/// does not fit even unscaled.
std::optional<AddressLayout> layoutAddress(int width, int height, std::string_view address);

/// The picture, and, when there is content for them, the panel and the address.
struct WindowLayout {
    Area picture;
    std::optional<PanelLayout> panel;
    std::optional<AddressLayout> address;
};

/// The address along the window's foot, and above it the picture as fitted into the rest with the
/// panel in the room that the fit leaves at the right or below; where that room is too small for
/// a panel, the picture is fitted into the rest less a panel's room beside it (below it where the
/// rest is taller than 4:3). Without content, or where not even that leaves room for both, only
/// the picture as fitted into the window. A notice never moves the picture: where the panel
/// has no room for it beside the picture as it is without, the panel goes without it.
WindowLayout layoutWindow(int width, int height, const std::optional<PanelContent>& content,
                          const PictureFit& fit);

}  // namespace ww::sdl
