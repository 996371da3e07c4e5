// The news of a row is what it holds now that it did not at the last wait (after the rows
// scrolled since): the whole row where heard text was written over (the next player's prompt,
// the next round's guesses and price), only the new part where text was added behind what was
// heard (the echo of a typed entry behind its prompt).

#include "screen/web/spoken_text.h"

#include <algorithm>
#include <optional>

#include "screen/cp437.h"

namespace ww {
namespace {

constexpr std::uint8_t blank = ' ';

bool holdsText(std::uint8_t code) {
    return code != noText && code != blank;
}

// The UTF-8 text of columns first..last of a row, without the blanks at either end.
std::string rowText(const TextMap& text, int row, int first, int last) {
    while (first <= last && !holdsText(text[cellIndex(row, first)]))
        ++first;
    while (last >= first && !holdsText(text[cellIndex(row, last)]))
        --last;
    std::string out;
    for (int column = first; column <= last; ++column) {
        const std::uint8_t code = text[cellIndex(row, column)];
        appendUtf8(out, code == noText ? U' ' : cp437ToUnicode(code));
    }
    return out;
}

struct Stretch {
    int first;
    int last;
};

// The columns of a row whose text differs from what was heard, if any.
std::optional<Stretch> changedStretch(const TextMap& heard, const TextMap& text, int row) {
    std::optional<Stretch> stretch;
    for (int column = 1; column <= textColumns; ++column) {
        const int cell = cellIndex(row, column);
        if (text[cell] == heard[cell] || !holdsText(text[cell]))
            continue;
        if (!stretch)
            stretch = Stretch{column, column};
        stretch->last = column;
    }
    return stretch;
}

// Whether text that was heard on the row has been replaced.
bool writtenOver(const TextMap& heard, const TextMap& text, int row) {
    for (int column = 1; column <= textColumns; ++column) {
        const int cell = cellIndex(row, column);
        if (holdsText(heard[cell]) && text[cell] != heard[cell])
            return true;
    }
    return false;
}

// Whether the row's text was written anew from its start at this wait.
bool newFromStart(const TextMap& heard, const TextMap& text, int row) {
    const std::optional<Stretch> stretch = changedStretch(heard, text, row);
    if (!stretch)
        return false;
    for (int column = 1; column < stretch->first; ++column) {
        if (holdsText(text[cellIndex(row, column)]))
            return false;
    }
    return true;
}

void appendLine(std::string& text, const std::string& line) {
    if (line.empty())
        return;
    if (!text.empty())
        text += '\n';
    text += line;
}

// A line entry asks what stands before its cursor, with the rows above written along with it.
std::string prompt(const TextMap& heard, const TextMap& text, const EditCursor& cursor) {
    std::string asked = rowText(text, cursor.row, 1, cursor.column - 1);
    for (int row = cursor.row - 1; row >= 1 && newFromStart(heard, text, row); --row)
        asked = rowText(text, row, 1, textColumns) + (asked.empty() ? "" : " ") + asked;
    return asked;
}

bool sameRow(const TextMap& one, int oneRow, const TextMap& other, int otherRow) {
    bool withText = false;
    for (int column = 1; column <= textColumns; ++column) {
        const std::uint8_t code = one[cellIndex(oneRow, column)];
        if (code != other[cellIndex(otherRow, column)])
            return false;
        withText = withText || holdsText(code);
    }
    return withText;
}

// What was heard, moved up as far as rows 1..24 have scrolled since: the shift under which the
// most rows with text stand unchanged.
TextMap scrolledUp(const TextMap& heard, const TextMap& text) {
    constexpr int scrollingRows = textRows - 1;
    int bestShift = 0;
    int bestKept = 0;
    for (int shift = 0; shift < scrollingRows; ++shift) {
        int kept = 0;
        for (int row = 1; row + shift <= scrollingRows; ++row)
            kept += sameRow(text, row, heard, row + shift) ? 1 : 0;
        if (kept > bestKept) {
            bestKept = kept;
            bestShift = shift;
        }
    }
    TextMap moved = heard;
    for (int row = 1; row <= scrollingRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            moved[cellIndex(row, column)] = row + bestShift <= scrollingRows
                                                ? heard[cellIndex(row + bestShift, column)]
                                                : noText;
        }
    }
    return moved;
}

}  // namespace

SpokenText SpokenScreen::atWait(const ScreenView& view) {
    const TextMap heard = scrolledUp(heard_, view.text);
    SpokenText spoken;
    for (int row = 1; row <= textRows; ++row) {
        if (const std::optional<Stretch> stretch = changedStretch(heard, view.text, row)) {
            const bool overwritten = writtenOver(heard, view.text, row);
            appendLine(spoken.news, overwritten
                                        ? rowText(view.text, row, 1, textColumns)
                                        : rowText(view.text, row, stretch->first, stretch->last));
        }
    }
    if (view.editCursor) {
        spoken.question = prompt(heard, view.text, *view.editCursor);
    } else {
        // A key wait asks for what the screen now says.
        spoken.question = spoken.news;
        std::replace(spoken.question.begin(), spoken.question.end(), '\n', ' ');
    }
    heard_ = view.text;
    return spoken;
}

}  // namespace ww
