// A row is read as it stands, its runs of blanks said as one. A row of items under a row of
// labels (the guesses under the podiums) is a table: only its items written since the last wait
// are said, each with the label above it, or with the name of the player who typed it. A line
// entry's row is read up to the edit position: the prompt, the last thing written before the wait.

#include "backends/page_input/spoken_text.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "platform/cp437.h"

namespace ww {
namespace {

constexpr std::uint8_t blank = ' ';

bool holdsText(std::uint8_t code) {
    return code != noText && code != blank;
}

// Columns first..last of one row.
struct Stretch {
    int first;
    int last;
};

// The runs of text on a row, two blanks or more apart.
std::vector<Stretch> itemsOf(const TextMap& text, int row) {
    std::vector<Stretch> items;
    for (int column = 1; column <= textColumns; ++column) {
        if (!holdsText(text[cellIndex(row, column)]))
            continue;
        if (!items.empty() && column - items.back().last <= 2)
            items.back().last = column;
        else
            items.push_back({column, column});
    }
    return items;
}

// The UTF-8 text of a stretch, without blanks at either end and with each run of them one blank.
std::string textOf(const TextMap& text, int row, Stretch stretch) {
    std::string out;
    bool blanks = false;
    for (int column = stretch.first; column <= stretch.last; ++column) {
        const std::uint8_t code = text[cellIndex(row, column)];
        if (!holdsText(code)) {
            blanks = true;
            continue;
        }
        if (blanks && !out.empty())
            out += ' ';
        blanks = false;
        appendUtf8(out, cp437ToUnicode(code));
    }
    return out;
}

// Which text cells count as written since the last wait.
class Writes {
  public:
    Writes(const ScreenView& view, std::uint64_t heardUpTo) : view_(view), heardUpTo_(heardUpTo) {}

    // The newest stamp among the stretch's text cells written since the last wait; 0 for none.
    std::uint64_t newest(int row, Stretch stretch) const {
        std::uint64_t found = 0;
        for (int column = stretch.first; column <= stretch.last; ++column) {
            const int cell = cellIndex(row, column);
            if (holdsText(view_.text[cell]) && stamp(cell) > heardUpTo_)
                found = std::max(found, stamp(cell));
        }
        return found;
    }

    // The newest stamp on the screen.
    std::uint64_t newestOfAll() const {
        return view_.writes ? *std::max_element(view_.writes->begin(), view_.writes->end()) : 0;
    }

  private:
    std::uint64_t stamp(int cell) const {
        return view_.writes ? (*view_.writes)[static_cast<std::size_t>(cell)] : 1;
    }

    const ScreenView& view_;
    std::uint64_t heardUpTo_;
};

constexpr Stretch wholeRow{1, textColumns};

bool isLabel(const TextMap& text, int row, Stretch item) {
    bool letter = false;
    for (int column = item.first; column <= item.last; ++column) {
        const std::uint8_t code = text[cellIndex(row, column)];
        if (!holdsText(code))
            return false;
        letter = letter || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    }
    return letter;
}

// The labels a row stands under: the nearest row above that holds text, when that row is two
// labels or more, single words each.
std::optional<int> labelRow(const TextMap& text, int row) {
    for (int above = row - 1; above >= 1; --above) {
        const std::vector<Stretch> labels = itemsOf(text, above);
        if (labels.empty())
            continue;
        const bool allLabels = std::all_of(labels.begin(), labels.end(), [&](Stretch label) {
            return isLabel(text, above, label);
        });
        if (labels.size() >= 2 && allLabels)
            return above;
        return std::nullopt;
    }
    return std::nullopt;
}

// Calls visit(item, labelRow, label) for each item of a row under labels, with the label above
// it; false when the row stands under no labels or an item under none (whatever was visited).
template <typename Visit>
bool visitTable(const TextMap& text, int row, Visit visit) {
    const std::optional<int> labels = labelRow(text, row);
    if (!labels)
        return false;
    const std::vector<Stretch> heads = itemsOf(text, *labels);
    for (const Stretch item : itemsOf(text, row)) {
        const auto head = std::find_if(heads.begin(), heads.end(), [&](Stretch label) {
            return label.first <= item.first && item.first <= label.last;
        });
        if (head == heads.end())
            return false;
        visit(item, *labels, *head);
    }
    return true;
}

struct Cell {
    int row = 0;
    int column = 0;
};

bool isEntryRow(const ScreenView& view, int row) {
    return view.editCursor && view.editCursor->row == row;
}

// The item a line entry's line became: the first written of the table items written since.
std::optional<Cell> typedItem(const ScreenView& view, const Writes& writes) {
    std::optional<Cell> found;
    std::uint64_t earliest = std::numeric_limits<std::uint64_t>::max();
    for (int row = 1; row <= textRows; ++row) {
        std::optional<Cell> inRow;
        std::uint64_t earliestInRow = earliest;
        const bool table =
            !isEntryRow(view, row) && visitTable(view.text, row, [&](Stretch item, int, Stretch) {
                const std::uint64_t written = writes.newest(row, item);
                if (written != 0 && written < earliestInRow) {
                    inRow = Cell{row, item.first};
                    earliestInRow = written;
                }
            });
        if (table && inRow) {
            found = inRow;
            earliest = earliestInRow;
        }
    }
    return found;
}

// Who typed which item: the typist's name says it instead of the label above it.
struct Typed {
    std::optional<Cell> cell;
    std::string_view typist;
};

// A row under labels said as a table, "label: item, label: item", its new items only; nothing
// when an item stands under no label.
std::optional<std::string> tableText(const TextMap& text, int row, const Writes& writes,
                                     const Typed& typed) {
    std::string said;
    const bool table = visitTable(text, row, [&](Stretch item, int labelRow, Stretch label) {
        if (writes.newest(row, item) == 0)
            return;
        if (!said.empty())
            said += ", ";
        const bool byTypist =
            typed.cell && typed.cell->row == row && typed.cell->column == item.first;
        said += byTypist ? std::string(typed.typist) : textOf(text, labelRow, label);
        said += ": ";
        said += textOf(text, row, item);
    });
    if (!table)
        return std::nullopt;
    return said;
}

struct Line {
    std::uint64_t written;  // the line's newest write: lines are said in the order written
    std::string text;
};

// Text up to a row's last column that goes on at the start of the next row was wrapped there
// glyph by glyph (an item longer than the rest of its row): its two parts are one word.
bool runsOn(const TextMap& text, int row) {
    return holdsText(text[cellIndex(row, textColumns)]) && holdsText(text[cellIndex(row + 1, 1)]);
}

// What a line entry asks: its row up to the edit position, after the rows above it that were
// written along with it from their start (a prize's name over two rows).
std::string promptOf(const TextMap& text, const EditCursor& cursor, const Writes& writes) {
    std::string asked = textOf(text, cursor.row, {1, cursor.column - 1});
    for (int row = cursor.row - 1; row >= 1; --row) {
        const std::vector<Stretch> items = itemsOf(text, row);
        if (items.empty() || writes.newest(row, {items.front().first, items.front().first}) == 0)
            break;
        const bool joined = asked.empty() || runsOn(text, row);
        asked = textOf(text, row, wholeRow) + (joined ? "" : " ") + asked;
    }
    return asked;
}

std::string joined(const std::vector<Line>& lines, char separator) {
    std::string out;
    for (const Line& line : lines) {
        if (!out.empty())
            out += separator;
        out += line.text;
    }
    return out;
}

}  // namespace

void SpokenScreen::entryAnnounced(int player) {
    player_ = player;
}

void SpokenScreen::playerNamed(int player, std::string_view name) {
    if (player < 1 || player > maxPlayers)
        return;
    std::string& said = names_[static_cast<std::size_t>(player - 1)];
    said.clear();
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return;
    for (const char code : name.substr(first, name.find_last_not_of(' ') + 1 - first))
        appendUtf8(said, cp437ToUnicode(static_cast<std::uint8_t>(code)));
}

SpokenText SpokenScreen::atWait(const ScreenView& view) {
    const Writes writes(view, heardUpTo_);
    Typed typed;
    if (!typist_.empty())
        typed = {typedItem(view, writes), typist_};
    std::vector<Line> lines;
    for (int row = 1; row <= textRows; ++row) {
        const bool entryRow = isEntryRow(view, row);
        const Stretch read = entryRow ? Stretch{1, view.editCursor->column - 1} : wholeRow;
        const std::uint64_t written = writes.newest(row, entryRow ? wholeRow : read);
        if (written == 0)
            continue;
        std::optional<std::string> text;
        if (!entryRow)
            text = tableText(view.text, row, writes, typed);
        if (!text)
            text = textOf(view.text, row, read);
        if (!text->empty())
            lines.push_back({written, *text});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line& one, const Line& other) {
        return one.written < other.written;
    });
    SpokenText spoken;
    spoken.news = joined(lines, '\n');
    spoken.question =
        view.editCursor ? promptOf(view.text, *view.editCursor, writes) : joined(lines, ' ');
    heardUpTo_ = std::max(heardUpTo_, writes.newestOfAll());
    if (typed.cell)
        typist_.clear();
    if (view.editCursor) {
        // An entry begins: what it types comes after this wait.
        const bool player = player_ >= 1 && player_ <= maxPlayers;
        typist_ = player ? names_[player_ - 1] : "";
    }
    return spoken;
}

}  // namespace ww
