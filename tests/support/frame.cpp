/*
 * Copies a presented screen into a frame and answers questions about its text and pixels. Rows and
 * columns count from 1, pixels from 0. The text queries read the text map alone; only the cell
 * check compares it with the picture.
 */
#include "tests/support/frame.h"

#include "platform/font.h"
#include "runtime/screen_internal.h"

namespace ww::testing {
namespace {

bool cellShowsItsText(const ScreenView& view, int row, int column, bool blanksToo) {
    const std::uint8_t code = view.text[cellIndex(row, column)];
    if (code == noText && !blanksToo)
        return true;
    const Glyph blank{};
    const Glyph& glyph = code == noText ? blank : fontGlyph(code);
    for (int y = 0; y < cellSize; ++y) {
        for (int x = 0; x < cellSize; ++x) {
            // The highest bit is the leftmost pixel: a glyph byte of 0x80 sets x = 0 only.
            const bool set = (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
            // Column 3 starts at pixel 2 * cellSize, since cells count from 1.
            const int pixel =
                view.picture[pixelIndex((column - 1) * cellSize + x, (row - 1) * cellSize + y)];
            if (pixel != (set ? foregroundColour : backgroundColour))
                return false;
        }
    }
    return true;
}

}  // namespace

std::string textRow(const TextMap& text, int row) {
    std::string line;
    for (int column = 1; column <= textColumns; ++column) {
        const std::uint8_t code = text[cellIndex(row, column)];
        line += code == noText ? ' ' : static_cast<char>(code);
    }
    return line;
}

// An empty result means every cell checked matches; each mismatch adds its position, such as "
// (3,7)".
std::string cellsNotShowingTheirText(const ScreenView& view, bool blanksToo) {
    std::string faults;
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            const bool underCursor =
                view.editCursor && view.editCursor->row == row && view.editCursor->column == column;
            if (!underCursor && !cellShowsItsText(view, row, column, blanksToo))
                faults += " (" + std::to_string(row) + "," + std::to_string(column) + ")";
        }
    }
    return faults;
}

Frame Frame::of(const ScreenView& view, PresentMoment moment) {
    return Frame{moment, view.text, view.picture, view.editCursor};
}

std::string Frame::trimmedRow(int row) const {
    std::string line = this->row(row);
    // On a row of blanks the search gives npos, and adding 1 wraps to 0, so the whole row is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::string Frame::at(int row, int column, std::size_t length) const {
    // The length is cut at the row's end: column 39 with length 5 gives 2 bytes. A column below 1
    // or above 41 makes substr throw.
    return this->row(row).substr(static_cast<std::size_t>(column - 1), length);
}

bool Frame::textIsEmpty() const {
    for (std::uint8_t code : text) {
        if (code != noText)
            return false;
    }
    return true;
}

bool Frame::shows(std::string_view wanted) const {
    std::string all;
    // Rows are joined without a separator, so a match may run from the end of one row into the
    // next, padding blanks included.
    for (int row = 1; row <= textRows; ++row)
        all += this->row(row);
    return all.find(wanted) != std::string::npos;
}

Frame currentFrame() {
    // The moment is always end here, whatever the game is doing.
    return Frame::of(currentView(), PresentMoment::end);
}

}  // namespace ww::testing
