#include "backends/terminal/terminal_join.h"

#include <algorithm>
#include <string>
#include <utility>

namespace ww::terminal {
namespace {

constexpr int columnGap = 2, lineGap = 1;

Cell moduleCell(bool upperDark, bool lowerDark) {
    return Cell{upperHalfBlock, upperDark ? joinDark : joinLight, lowerDark ? joinDark : joinLight};
}

}  // namespace

std::vector<std::string> wrapText(std::string_view text, int width) {
    std::vector<std::string> lines;
    const std::size_t most = static_cast<std::size_t>(std::max(1, width));
    while (text.size() > most) {
        const std::size_t slash = text.rfind('/', most - 1), blank = text.rfind(' ', most);
        std::size_t end = most, next = most;
        if (slash != std::string_view::npos && (blank == std::string_view::npos || slash >= blank))
            end = next = slash + 1;
        else if (blank != std::string_view::npos && blank > 0)
            end = blank, next = blank + 1;
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(next);
    }
    if (!text.empty())
        lines.emplace_back(text);
    return lines;
}

JoinPanel joinPanel(const JoinCode& join) {
    const int side = join.sideWithQuietZone();
    const int codeLines = (side + 1) / 2;
    std::vector<std::string> text = wrapText(join.address, side);
    for (std::string& line : wrapText(joinCaption, side))
        text.push_back(std::move(line));
    const int textLines = static_cast<int>(text.size());
    JoinPanel panel;
    panel.extent = {codeLines + textLines, side};
    panel.cells.reserve(static_cast<std::size_t>(panel.extent.lines * side));
    // Past the last module the quiet zone goes on light, so an odd side ends on a light half.
    for (int line = 0; line < codeLines; ++line) {
        for (int column = 0; column < side; ++column)
            panel.cells.push_back(
                moduleCell(join.darkAt(column, 2 * line), join.darkAt(column, 2 * line + 1)));
    }
    for (const std::string& line : text) {
        for (int column = 0; column < side; ++column) {
            const auto at = static_cast<std::size_t>(column);
            const char32_t character =
                at < line.size() ? static_cast<unsigned char>(line[at]) : U' ';
            panel.cells.push_back(Cell{character, joinDark, joinLight, true});
        }
    }
    return panel;
}

std::optional<JoinArrangement> arrangeJoinPanel(Extent terminal, Extent picture, Extent panel) {
    if (panel.lines <= 0 || panel.columns <= 0)
        return std::nullopt;
    const int wide = picture.columns + columnGap + panel.columns;
    if (wide <= terminal.columns && std::max(picture.lines, panel.lines) <= terminal.lines) {
        const int left = (terminal.columns - wide) / 2;
        return JoinArrangement{
            {(terminal.lines - picture.lines) / 2, left},
            {(terminal.lines - panel.lines) / 2, left + picture.columns + columnGap}};
    }
    const int tall = picture.lines + lineGap + panel.lines;
    if (tall <= terminal.lines && std::max(picture.columns, panel.columns) <= terminal.columns) {
        const int top = (terminal.lines - tall) / 2;
        return JoinArrangement{
            {top, (terminal.columns - picture.columns) / 2},
            {top + picture.lines + lineGap, (terminal.columns - panel.columns) / 2}};
    }
    return std::nullopt;
}

}  // namespace ww::terminal
