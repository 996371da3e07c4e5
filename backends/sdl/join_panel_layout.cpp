#include "backends/sdl/join_panel_layout.h"

#include <algorithm>

namespace ww::sdl {
namespace {

// Below this a phone's camera no longer tells the modules apart from a few metres away.
constexpr int smallestModule = 2;
constexpr int glyphPixels = 8;
// A panel made when the window has no room of its own takes this share of it.
constexpr int panelShareDivisor = 4;

// The light box's height for the code and this text, with a line's gap between them and a
// font pixel's worth of light under every line.
int boxHeight(int codeSide, int lines, int scale) {
    return codeSide + lines * (glyphPixels + 1) * scale + scale;
}

std::optional<PanelLayout> tryModule(const Area& inside, const PanelContent& content, int module) {
    const int side = module * content.modules;
    for (int scale = std::max(1, module / 2); scale >= 1; --scale) {
        // A module's light at either end of a line, as the quiet zone is around the code.
        const int lineLength = (side - 2 * module) / (glyphPixels * scale);
        if (lineLength < 1)
            continue;
        const int lines = (content.addressLength + lineLength - 1) / lineLength;
        const int height = boxHeight(side, lines, scale);
        if (height > inside.h)
            continue;
        PanelLayout panel;
        panel.light = {inside.x + (inside.w - side) / 2, inside.y + (inside.h - height) / 2, side,
                       height};
        panel.codeX = panel.light.x;
        panel.codeY = panel.light.y;
        panel.module = module;
        panel.textScale = scale;
        panel.lineLength = lineLength;
        panel.lines = lines;
        panel.textX = panel.light.x + (side - lineLength * glyphPixels * scale) / 2;
        panel.textY = panel.light.y + side;
        return panel;
    }
    return std::nullopt;
}

Area rightOf(const Area& picture, int width, int height) {
    const int left = picture.x + picture.w;
    return {left, 0, width - left, height};
}

Area below(const Area& picture, int width, int height) {
    const int top = picture.y + picture.h;
    return {0, top, width, height - top};
}

}  // namespace

std::optional<PanelLayout> layoutPanel(const Area& area, const PanelContent& content) {
    if (content.modules <= 0 || content.addressLength <= 0)
        return std::nullopt;
    // A margin of dark around the box keeps it apart from the picture and the window's edge.
    const int margin = std::max(2, std::min(area.w, area.h) / 32);
    const Area inside{area.x + margin, area.y + margin, area.w - 2 * margin, area.h - 2 * margin};
    if (inside.w <= 0 || inside.h <= 0)
        return std::nullopt;
    for (int module = std::min(inside.w, inside.h) / content.modules; module >= smallestModule;
         --module) {
        if (auto panel = tryModule(inside, content, module))
            return panel;
    }
    return std::nullopt;
}

WindowLayout layoutWindow(int width, int height, const std::optional<PanelContent>& content,
                          const PictureFit& fit) {
    const Area whole{0, 0, width, height};
    WindowLayout layout{fit(whole), std::nullopt};
    if (!content)
        return layout;
    for (const Area& room :
         {rightOf(layout.picture, width, height), below(layout.picture, width, height)}) {
        if ((layout.panel = layoutPanel(room, *content)))
            return layout;
    }
    const bool wide = width * 3 >= height * 4;
    const Area rest = wide ? Area{0, 0, width - width / panelShareDivisor, height}
                           : Area{0, 0, width, height - height / panelShareDivisor};
    const Area picture = fit(rest);
    if (auto panel = layoutPanel(
            wide ? rightOf(picture, width, height) : below(picture, width, height), *content)) {
        return {picture, panel};
    }
    return layout;
}

}  // namespace ww::sdl
