#include "backends/sdl/join_panel_layout.h"

#include <algorithm>

namespace ww::sdl {
namespace {

// At 6 screen pixels a module a phone's camera tells the modules apart from a sofa 3 m from a
// 40" television at 1920 x 1080; below 2 not even from close by.
constexpr int smallestModule = 2;
constexpr int glyphPixels = 8;
// Television interfaces keep text at least 24 pixels tall at 1080 lines: a 45th of the height.
constexpr int textLinesPerWindow = 45;
// A panel made when the window has no room of its own takes this share of it.
constexpr int panelShareDivisor = 4;

// Lines of text at this scale with a font pixel's worth of light above each and under the last.
int textHeight(int lines, int scale) {
    return (lines * (glyphPixels + 1) + 1) * scale;
}

int longestLine(const std::vector<std::string>& lines) {
    std::size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, line.size());
    return static_cast<int>(longest);
}

int visibleLength(std::string_view line) {
    const std::size_t end = line.find_last_not_of(' ');
    return end == std::string_view::npos ? 0 : static_cast<int>(end + 1);
}

std::optional<PanelLayout> tryPanel(const Area& inside, int modules, std::string_view caption,
                                    std::string_view notice, int module, int scale) {
    const int side = module * modules;
    // A module's light at either end of a line, as the quiet zone is around the code.
    const int width = (side - 2 * module) / (glyphPixels * scale);
    auto lines = breakLines(caption, width);
    const auto noticeLines = breakLines(notice, width);
    if (!lines || !noticeLines)
        return std::nullopt;
    lines->insert(lines->end(), noticeLines->begin(), noticeLines->end());
    const int height = side + textHeight(static_cast<int>(lines->size()), scale);
    if (height > inside.h)
        return std::nullopt;
    PanelLayout panel;
    panel.light = {inside.x + (inside.w - side) / 2, inside.y + (inside.h - height) / 2, side,
                   height};
    panel.codeX = panel.light.x;
    panel.codeY = panel.light.y;
    panel.module = module;
    const int textWidth = longestLine(*lines) * glyphPixels * scale;
    panel.caption = {panel.light.x + (side - textWidth) / 2, panel.light.y + side, scale, *lines};
    return panel;
}

Area rightOf(const Area& picture, const Area& whole) {
    const int left = picture.x + picture.w;
    return {left, whole.y, whole.x + whole.w - left, whole.h};
}

Area below(const Area& picture, const Area& whole) {
    const int top = picture.y + picture.h;
    return {whole.x, top, whole.w, whole.y + whole.h - top};
}

// The picture and the panel in this part of the window, or the picture alone.
WindowLayout layoutAbove(const Area& whole, const PanelContent& content, int largestScale,
                         const PictureFit& fit) {
    const Area fitted = fit(whole);
    // The picture as large as without a panel, moved to the left (or the top) to give the panel
    // all the room it leaves.
    const bool roomAtTheRight = fitted.w < whole.w;
    const Area picture = roomAtTheRight ? fit(Area{whole.x, whole.y, fitted.w, whole.h})
                                        : fit(Area{whole.x, whole.y, whole.w, fitted.h});
    if (auto panel = layoutPanel(roomAtTheRight ? rightOf(picture, whole) : below(picture, whole),
                                 content.modules, content.caption, largestScale, content.notice)) {
        return {picture, panel, std::nullopt};
    }
    const bool wide = whole.w * 3 >= whole.h * 4;
    const Area rest = wide ? Area{whole.x, whole.y, whole.w - whole.w / panelShareDivisor, whole.h}
                           : Area{whole.x, whole.y, whole.w, whole.h - whole.h / panelShareDivisor};
    const Area smaller = fit(rest);
    if (auto panel = layoutPanel(wide ? rightOf(smaller, whole) : below(smaller, whole),
                                 content.modules, content.caption, largestScale, content.notice)) {
        return {smaller, panel, std::nullopt};
    }
    return {fitted, std::nullopt, std::nullopt};
}

}  // namespace

std::optional<std::vector<std::string>> breakLines(std::string_view text, int width) {
    if (width < 1)
        return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t stop = text.find_first_of(" /", start);
        const std::size_t end = stop == std::string_view::npos ? text.size() : stop + 1;
        const std::string_view piece = text.substr(start, end - start);
        start = end;
        if (visibleLength(line + std::string(piece)) <= width) {
            line += piece;
            continue;
        }
        if (visibleLength(line) > 0)
            lines.push_back(line.substr(0, static_cast<std::size_t>(visibleLength(line))));
        line = piece;
        if (visibleLength(line) > width)
            return std::nullopt;
    }
    if (visibleLength(line) > 0)
        lines.push_back(line.substr(0, static_cast<std::size_t>(visibleLength(line))));
    return lines;
}

int largestTextScale(int windowHeight) {
    return std::max(1, windowHeight / (textLinesPerWindow * glyphPixels));
}

std::optional<PanelLayout> layoutPanel(const Area& area, int modules, std::string_view caption,
                                       int largestScale, std::string_view notice) {
    if (modules <= 0)
        return std::nullopt;
    // A margin of dark around the box keeps it apart from the picture and the window's edge.
    const int margin = std::max(2, std::min(area.w, area.h) / 32);
    const Area inside{area.x + margin, area.y + margin, area.w - 2 * margin, area.h - 2 * margin};
    if (inside.w <= 0 || inside.h <= 0)
        return std::nullopt;
    // A font pixel at most half a module, so that the caption never outweighs the code.
    for (int scale = largestScale; scale >= 1; --scale) {
        for (int module = std::min(inside.w, inside.h) / modules;
             module >= std::max(smallestModule, 2 * scale); --module) {
            if (auto panel = tryPanel(inside, modules, caption, notice, module, scale))
                return panel;
        }
    }
    return std::nullopt;
}

std::optional<AddressLayout> layoutAddress(int width, int height, std::string_view address) {
    if (address.empty())
        return std::nullopt;
    for (int scale = largestTextScale(height); scale >= 1; --scale) {
        // Half a character of light at either end of a line, and twice a font pixel of dark
        // around the box.
        const int cell = glyphPixels * scale;
        const int gap = 2 * scale;
        const auto lines = breakLines(address, (width - 2 * gap - cell) / cell);
        if (!lines)
            continue;
        const int boxWidth = (longestLine(*lines) + 1) * cell;
        const int boxHeight = textHeight(static_cast<int>(lines->size()), scale);
        AddressLayout layout;
        layout.light = {(width - boxWidth) / 2, height - gap - boxHeight, boxWidth, boxHeight};
        layout.text = {layout.light.x + cell / 2, layout.light.y, scale, *lines};
        return layout;
    }
    return std::nullopt;
}

namespace {

WindowLayout layoutContent(int width, int height, const std::optional<PanelContent>& content,
                           const PictureFit& fit) {
    const Area whole{0, 0, width, height};
    if (!content)
        return {fit(whole), std::nullopt, std::nullopt};
    const auto address = layoutAddress(width, height, content->address);
    if (!address)
        return {fit(whole), std::nullopt, std::nullopt};
    const int gap = 2 * address->text.scale;
    const Area above{0, 0, width, address->light.y - gap};
    WindowLayout layout = layoutAbove(above, *content, largestTextScale(height), fit);
    if (!layout.panel)
        return {fit(whole), std::nullopt, std::nullopt};
    layout.address = address;
    return layout;
}

}  // namespace

WindowLayout layoutWindow(int width, int height, const std::optional<PanelContent>& content,
                          const PictureFit& fit) {
    if (!content || content->notice.empty())
        return layoutContent(width, height, content, fit);
    PanelContent plain = *content;
    plain.notice.clear();
    WindowLayout without = layoutContent(width, height, plain, fit);
    WindowLayout with = layoutContent(width, height, content, fit);
    return with.panel && with.picture == without.picture ? with : without;
}

}  // namespace ww::sdl
