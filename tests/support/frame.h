#pragma once
// What the screen showed at one moment, and the rows of its text grid.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace ww::testing {

/// Row 1..25 of a text map as 40 bytes, a blank where no text stands.
std::string textRow(const TextMap& text, int row);

/// The cells, as " (row,column)", whose pixels do not show exactly their glyph in white on black;
/// with blanksToo, also those without text that are not all black. The edit cursor's cell is
/// passed over.
std::string cellsNotShowingTheirText(const ScreenView& view, bool blanksToo = false);

/// The screen at one moment: a line entry, a key wait, the end, or any other showing.
struct Frame {
    PresentMoment moment = PresentMoment::end;
    TextMap text{};
    Picture picture{};
    std::optional<EditCursor> editCursor;

    /// The moment's picture, text and cursor, copied.
    static Frame of(const ScreenView& view, PresentMoment moment);

    /// Row 1..25 as 40 bytes, a blank where no text stands.
    std::string row(int row) const { return textRow(text, row); }
    /// The row without its trailing blanks.
    std::string trimmedRow(int row) const;
    /// The bytes of a row from a column on, as many as asked for.
    std::string at(int row, int column, std::size_t length) const;
    /// The colour of a pixel.
    int pixel(int x, int y) const { return picture[pixelIndex(x, y)]; }
    /// True when no cell holds text.
    bool textIsEmpty() const;
    /// True when the text grid, read row after row, holds these bytes.
    bool shows(std::string_view wanted) const;
};

/// The screen as it stands now.
Frame currentFrame();

}  // namespace ww::testing
