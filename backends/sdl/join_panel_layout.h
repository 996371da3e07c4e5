#pragma once
// Where the window puts the join panel (the QR code with the address under it) beside the
// picture, and how the panel is laid out: whole screen pixels only, so that every module and
// every font pixel comes out crisp. Pure arithmetic, without SDL.

#include <functional>
#include <optional>

namespace ww::sdl {

/// A rectangle in screen pixels.
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Area&, const Area&) = default;
};

/// How the picture is fitted into an area of the window.
using PictureFit = std::function<Area(const Area&)>;

/// What a panel must hold: the code's modules along each side with the quiet zone, and the
/// address's length in characters.
struct PanelContent {
    int modules = 0;
    int addressLength = 0;
};

/// The panel's inside: the light box, the code in it and the address's lines under the code.
struct PanelLayout {
    Area light;  // the light box around the code and the text
    int codeX = 0, codeY = 0;
    int module = 0;  // screen pixels per module
    int textX = 0, textY = 0;
    int textScale = 0;   // screen pixels per font pixel
    int lineLength = 0;  // characters per line
    int lines = 0;
    friend bool operator==(const PanelLayout&, const PanelLayout&) = default;
};

/// The panel's inside with the largest modules, then the largest text, that fit the area;
/// nothing when not even the smallest fit.
std::optional<PanelLayout> layoutPanel(const Area& area, const PanelContent& content);

/// The picture and, when there is content for it, the panel with its inside.
struct WindowLayout {
    Area picture;
    std::optional<PanelLayout> panel;
};

/// The picture as fitted into the whole window, with the panel in the room that the fit leaves
/// at the right or below; where that room is too small for a panel, the picture is fitted into
/// the window less a panel's room beside it (below it in a window taller than 4:3). Without
/// content, or where not even that leaves room, only the picture as fitted into the window.
WindowLayout layoutWindow(int width, int height, const std::optional<PanelContent>& content,
                          const PictureFit& fit);

}  // namespace ww::sdl
