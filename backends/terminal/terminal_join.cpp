/*
 * Builds the join code as a grid of coloured cells with text under it, and works out where that
 * grid goes beside or below the picture. In joinPanel, and in joinScreen while the code fits,
 * codeCells draws the modules and so fixes the width, joinedLines wraps the texts to it, and
 * appendLines adds them as full rows. Cells lie row after row and their number stays extent.lines
 * times extent.columns, which JoinPanel::at relies on. The two arrange functions work on sizes
 * alone.
 */
#include "backends/terminal/terminal_join.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "platform/cp437.h"

namespace ww::terminal {
namespace {

// Blank cells kept between neighbours; the fit checks and the placing must use the same values, or
// a layout found to fit would overrun.
constexpr int columnGap = 2, lineGap = 1;

// The block fills the upper half in the foreground colour and leaves the background to the lower
// half, so one cell carries two modules.
Cell moduleCell(bool upperDark, bool lowerDark) {
    return Cell{upperHalfBlock, upperDark ? joinDark : joinLight, lowerDark ? joinDark : joinLight};
}

}  // namespace

// A width below 1 counts as 1, so each round takes at least one character and the loop ends. With
// width 5, "abc/def" gives "abc/" and "def", and "ab cdef" gives "ab" and "cdef". Empty text gives
// no line.
std::vector<std::string> wrapText(std::string_view text, int width) {
    std::vector<std::string> lines;
    const std::size_t most = static_cast<std::size_t>(std::max(1, width));
    while (text.size() > most) {
        // A slash stays on its line and must lie within the width; a blank is dropped, so it may
        // stand just past it, at index most.
        const std::size_t slash = text.rfind('/', most - 1), blank = text.rfind(' ', most);
        std::size_t end = most, next = most;
        // The later break wins, for the fuller line. A blank at index 0 is no break, since it
        // would leave an empty line.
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

namespace {

// How the modules are drawn: two a cell one above the other, or each as two cells side by side
// ("##" and blanks, dark and light where the terminal has colours).
enum class Modules { halfBlocks, ascii };

JoinPanel codeCells(const JoinCode& join, Modules modules) {
    const int side = join.sideWithQuietZone();
    JoinPanel panel;
    if (modules == Modules::halfBlocks) {
        // Past the last module the quiet zone goes on light, so an odd side ends on a light half.
        panel.extent = {(side + 1) / 2, side};
        for (int line = 0; line < panel.extent.lines; ++line) {
            for (int column = 0; column < side; ++column)
                panel.cells.push_back(
                    moduleCell(join.darkAt(column, 2 * line), join.darkAt(column, 2 * line + 1)));
        }
    } else {
        // Cells are usually about twice as tall as wide, so a pair makes a module roughly square:
        // 29 modules a side take 29 lines of 58 columns.
        panel.extent = {side, 2 * side};
        for (int line = 0; line < side; ++line) {
            for (int column = 0; column < 2 * side; ++column) {
                const bool dark = join.darkAt(column / 2, line);
                const std::uint8_t colour = dark ? joinDark : joinLight;
                panel.cells.push_back(Cell{dark ? U'#' : U' ', colour, colour, true});
            }
        }
    }
    return panel;
}

// The lines below the panel's code, dark on light, as wide as the panel (at least width).
void appendLines(JoinPanel& panel, const std::vector<std::string>& lines, int width) {
    if (width > panel.extent.columns) {
        // Nothing above is wider than the panel: only a panel of text alone grows.
        panel.extent.columns = width;
    }
    const int columns = panel.extent.columns;
    for (const std::string& line : lines) {
        // Short lines are filled up with blanks and anything past the width is cut, so that each
        // row adds exactly columns cells.
        for (int column = 0; column < columns; ++column) {
            const auto at = static_cast<std::size_t>(column);
            const char32_t character =
                at < line.size() ? cp437ToUnicode(static_cast<std::uint8_t>(line[at])) : U' ';
            panel.cells.push_back(Cell{character, joinDark, joinLight, true});
        }
        ++panel.extent.lines;
    }
}

std::vector<std::string> joinedLines(const std::vector<std::string_view>& texts, int width) {
    std::vector<std::string> lines;
    for (std::string_view text : texts) {
        if (text.empty())
            lines.emplace_back();  // an empty line between paragraphs
        for (std::string& line : wrapText(text, width))
            lines.push_back(std::move(line));
    }
    return lines;
}

// The address and the caption, and the notice where there is one.
std::vector<std::string_view> panelTexts(const JoinCode& join, std::string_view notice) {
    // These are views, so the join code and the notice must outlive the result; joinedLines then
    // copies the text.
    std::vector<std::string_view> texts{join.address, joinCaption};
    if (!notice.empty())
        texts.push_back(notice);
    return texts;
}

}  // namespace

JoinPanel joinPanel(const JoinCode& join, std::string_view notice) {
    JoinPanel panel = codeCells(join, Modules::halfBlocks);
    const int side = panel.extent.columns;
    appendLines(panel, joinedLines(panelTexts(join, notice), side), side);
    return panel;
}

namespace {

// The panel with these lines of game text (white on black) beside it, in the middle.
JoinPanel withLinesBeside(const JoinPanel& panel, const std::vector<std::string>& lines,
                          int width) {
    JoinPanel wide;
    wide.extent = {panel.extent.lines, panel.extent.columns + columnGap + width};
    const int first = (panel.extent.lines - static_cast<int>(lines.size())) / 2;
    for (int line = 0; line < panel.extent.lines; ++line) {
        for (int column = 0; column < panel.extent.columns; ++column)
            wide.cells.push_back(panel.at(line, column));
        const int at = line - first;
        const std::string text = at >= 0 && at < static_cast<int>(lines.size())
                                     ? lines[static_cast<std::size_t>(at)]
                                     : "";
        // Negative columns are the gap, painted in the text's colours like the rest of the row.
        for (int column = -columnGap; column < width; ++column) {
            const char32_t character =
                column >= 0 && static_cast<std::size_t>(column) < text.size()
                    ? static_cast<unsigned char>(text[static_cast<std::size_t>(column)])
                    : U' ';
            wide.cells.push_back(Cell{character, joinLight, joinDark, true});
        }
    }
    return wide;
}

}  // namespace

JoinPanel joinScreen(const JoinCode& join, Extent terminal, bool halfBlocks,
                     std::string_view notice) {
    // Tried in order, half blocks first because they need half the columns and about half the
    // lines for the code.
    std::vector<Modules> choices{Modules::ascii};
    if (halfBlocks)
        choices.insert(choices.begin(), Modules::halfBlocks);
    std::vector<std::string> hints(std::begin(joinScreenHints), std::end(joinScreenHints));
    int hintWidth = 0;
    for (const std::string& hint : hints)
        hintWidth = std::max(hintWidth, static_cast<int>(hint.size()));
    for (const Modules modules : choices) {
        JoinPanel panel = codeCells(join, modules);
        const int width = panel.extent.columns;
        appendLines(panel, joinedLines(panelTexts(join, notice), width), width);
        // The 1 is the empty line between the texts and the hints.
        if (panel.extent.lines + 1 + static_cast<int>(hints.size()) <= terminal.lines &&
            width <= terminal.columns) {
            // hints grows to three entries just before the return, so the check below and the
            // address-only fallback still see two.
            hints.insert(hints.begin(), "");
            appendLines(panel, joinedLines({hints[0], hints[1], hints[2]}, width), width);
            return panel;
        }
        // Too low for hints underneath, but perhaps wide enough for them at the side: a code 29
        // columns wide needs 29 + 2 + 25 = 56.
        if (panel.extent.lines <= terminal.lines &&
            width + columnGap + hintWidth <= terminal.columns)
            return withLinesBeside(panel, hints, hintWidth);
    }
    // The address alone, as wide as the terminal.
    const int width = std::max(1, terminal.columns);
    // The panel starts with no cells, which is what lets appendLines set its width.
    JoinPanel panel;
    std::vector<std::string_view> texts = panelTexts(join, notice);
    texts.insert(texts.end(), {"", hints[0], hints[1]});
    appendLines(panel, joinedLines(texts, width), width);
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

std::optional<JoinArrangement> arrangeNotedPanel(Extent terminal, Extent picture, Extent plain,
                                                 std::optional<Extent> noted) {
    const std::optional<JoinArrangement> without = arrangeJoinPanel(terminal, picture, plain);
    if (!without || !noted)
        return without;
    std::optional<JoinArrangement> with = arrangeJoinPanel(terminal, picture, *noted);
    // Side by side, a taller panel leaves the picture alone while it fits; stacked, it can push it
    // up. In the stacked example, a notice of one line makes 47 lines and moves the top from 2 to
    // 1, so the plain panel is kept.
    if (!with || with->picture != without->picture)
        return without;
    // Tells the caller which of the two panels these origins belong to.
    with->withNotice = true;
    return with;
}

}  // namespace ww::terminal
