#pragma once
// The join panel in the terminal: the code in half blocks, two modules a cell one above the
// other, dark on light inside its quiet zone, with the address under it; and where it goes
// beside or below the picture. Pure functions, tested without a terminal.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/terminal/terminal_cells.h"
#include "platform/join_code.h"

namespace ww::terminal {

/// The game's colours the panel is drawn in.
inline constexpr std::uint8_t joinDark = 0, joinLight = 15;

/// A rectangle's size in terminal cells.
struct Extent {
    int lines, columns;
    friend bool operator==(const Extent&, const Extent&) = default;
};

/// The panel's cells, line by line: the code with its quiet zone, then the address, the caption
/// and a notice in text, each wrapped at the code's width (the address after a "/"), on light.
struct JoinPanel {
    Extent extent{0, 0};
    std::vector<Cell> cells;
    /// The cell at this line and column of the panel.
    const Cell& at(int line, int column) const {
        return cells[static_cast<std::size_t>(line * extent.columns + column)];
    }
};

/// The panel for this join code, with this notice (code page 437; none when empty).
JoinPanel joinPanel(const JoinCode& join, std::string_view notice = {});

/// What the screen of the code before the game says about going on, and about seeing it again.
inline constexpr std::string_view joinScreenHints[] = {"Weiter mit Enter.",
                                                       "F2 zeigt den Code wieder."};

/// The code as a screen of its own shows it where there is no room beside the picture: in half
/// blocks where the terminal has them, else in pairs of cells ("##" dark) where it has the room,
/// else the address alone; the address, the caption, the notice (code page 437; none when empty)
/// and the hints under it.
JoinPanel joinScreen(const JoinCode& join, Extent terminal, bool halfBlocks,
                     std::string_view notice = {});

/// The text in lines of at most width characters: each broken after its last "/" or at its
/// last blank (which goes) that keeps it within the width, else at the width.
std::vector<std::string> wrapText(std::string_view text, int width);

/// Where the picture and the panel start when both fit, and whether the panel is the one with
/// the notice.
struct JoinArrangement {
    Origin picture, panel;
    bool withNotice = false;
};

/// Picture and panel side by side, a gap between them, both centred, where the terminal has
/// the columns; else the panel below the picture where it has the lines; else nothing, and the
/// picture stays where it would be without a panel.
std::optional<JoinArrangement> arrangeJoinPanel(Extent terminal, Extent picture, Extent panel);

/// The arrangement of the panel with the notice (noted) where it leaves the picture where the
/// panel without it (plain) puts it, else that of the plain panel: a notice never moves the
/// picture.
std::optional<JoinArrangement> arrangeNotedPanel(Extent terminal, Extent picture, Extent plain,
                                                 std::optional<Extent> noted);

}  // namespace ww::terminal
