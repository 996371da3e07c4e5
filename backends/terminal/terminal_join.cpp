#include "backends/terminal/terminal_join.h"

#include <algorithm>

namespace ww::terminal {
namespace {

constexpr int columnGap = 2, lineGap = 1;

Cell moduleCell(bool upperDark, bool lowerDark) {
    return Cell{upperHalfBlock, upperDark ? joinDark : joinLight, lowerDark ? joinDark : joinLight};
}

}  // namespace

JoinPanel joinPanel(const JoinCode& join) {
    const int side = join.sideWithQuietZone();
    const int codeLines = (side + 1) / 2;
    const int length = static_cast<int>(join.address.size());
    const int textLines = (length + side - 1) / side;
    JoinPanel panel;
    panel.extent = {codeLines + textLines, side};
    panel.cells.reserve(static_cast<std::size_t>(panel.extent.lines * side));
    // Past the last module the quiet zone goes on light, so an odd side ends on a light half.
    for (int line = 0; line < codeLines; ++line) {
        for (int column = 0; column < side; ++column)
            panel.cells.push_back(
                moduleCell(join.darkAt(column, 2 * line), join.darkAt(column, 2 * line + 1)));
    }
    for (int at = 0; at < textLines * side; ++at) {
        const char32_t character =
            at < length ? static_cast<unsigned char>(join.address[static_cast<std::size_t>(at)])
                        : U' ';
        panel.cells.push_back(Cell{character, joinDark, joinLight, true});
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
