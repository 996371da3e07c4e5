// The line editor: typing, the editing keys, and the line kept on the screen while it changes.

#include "runtime/line_editor.h"

#include <vector>

#include "runtime/screen_internal.h"

namespace ww {
namespace {

constexpr std::size_t tabWidth = 8;

bool isWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

KeyEffect typeCharacter(EditedLine& line, char c) {
    if (line.text.size() >= maximumLineLength)
        return KeyEffect::refused;
    if (line.insert || line.position == line.text.size()) {
        line.text.insert(line.position, 1, c);
    } else {
        line.text[line.position] = c;
    }
    ++line.position;
    return KeyEffect::edited;
}

// Near the length limit a Tab types the blanks that still fit; those must be shown.
KeyEffect typeTab(EditedLine& line) {
    bool typed = false;
    do {
        if (typeCharacter(line, ' ') == KeyEffect::refused)
            return typed ? KeyEffect::edited : KeyEffect::refused;
        typed = true;
    } while (line.position % tabWidth != 0);
    return KeyEffect::edited;
}

void backspace(EditedLine& line) {
    if (line.position > 0) {
        --line.position;
        line.text.erase(line.position, 1);
    } else if (!line.text.empty()) {
        line.text.erase(0, 1);
    }
}

void previousWord(EditedLine& line) {
    std::size_t at = line.position;
    while (at > 0 && !isWordCharacter(line.text[at - 1]))
        --at;
    while (at > 0 && isWordCharacter(line.text[at - 1]))
        --at;
    line.position = at;
}

void nextWord(EditedLine& line) {
    std::size_t at = line.position;
    const std::size_t length = line.text.size();
    while (at < length && isWordCharacter(line.text[at]))
        ++at;
    while (at < length && !isWordCharacter(line.text[at]))
        ++at;
    line.position = at;
}

// Keys that move or clear and so also end insert mode. Never given a typed glyph.
bool applyOverwriteKey(EditedLine& line, Key key, KeyEffect& effect) {
    const bool extended = key.code == 0;
    const auto is = [&](std::uint8_t scanCode, Key chord) {
        return extended ? key.scan == scanCode : key == chord;
    };
    effect = KeyEffect::edited;
    if (!extended && key.code == keyCode::enter) {
        effect = KeyEffect::finished;
    } else if (is(scan::home, ctrlKey('K'))) {
        line.position = 0;
    } else if (is(scan::end, ctrlKey('N'))) {
        line.position = line.text.size();
    } else if (extended && key.scan == scan::left) {
        if (line.position > 0)
            --line.position;
    } else if (extended && key.scan == scan::right) {
        if (line.position == line.text.size()) {
            line.insert = false;
            effect = typeCharacter(line, ' ');
        } else {
            ++line.position;
        }
    } else if (is(scan::ctrlLeft, ctrlKey('B'))) {
        previousWord(line);
    } else if (is(scan::ctrlRight, ctrlKey('F'))) {
        nextWord(line);
    } else if (is(scan::ctrlEnd, ctrlKey('E'))) {
        line.text.erase(line.position);
    } else if (!extended && (key.code == keyCode::escape || key == ctrlKey('U'))) {
        line.text.clear();
        line.position = 0;
    } else {
        return false;
    }
    line.insert = false;
    return true;
}

bool isSilentKey(Key key) {
    if (key.code == keyCode::ctrlEnter)
        return true;
    if (key.code != 0)
        return false;
    return (key.scan >= scan::f1 && key.scan <= scan::f10) || key.scan == scan::f11 ||
           key.scan == scan::f12;
}

// The line as it stands on the screen: the cell of every character drawn so far, followed
// through the scrolls that the line itself causes.
class LineOnScreen {
  public:
    LineOnScreen()
        : startRow_(detail::state().cursorRow), startColumn_(detail::state().cursorColumn) {}

    // Draws the line from its first changed character on and blanks what it no longer covers.
    void draw(const ByteString& text) {
        ScreenState& screen = detail::state();
        const std::size_t firstChange = firstDifference(text);
        placeCursorBefore(firstChange);
        for (std::size_t i = firstChange; i < text.size(); ++i) {
            const auto code = static_cast<std::uint8_t>(text[i]);
            if (i < cells_.size() && cells_[i].row >= 1) {
                detail::drawGlyphAt(cells_[i].row, cells_[i].column, code);
                screen.cursorRow = cells_[i].row;
                screen.cursorColumn = cells_[i].column + 1;
            } else {
                writeFollowingScrolls(code);
                const Cell cell{screen.cursorRow, screen.cursorColumn - 1};
                if (i < cells_.size())
                    cells_[i] = cell;
                else
                    cells_.push_back(cell);
            }
        }
        for (std::size_t i = text.size(); i < shown_.size(); ++i) {
            if (cells_[i].row >= 1)
                detail::drawGlyphAt(cells_[i].row, cells_[i].column, ' ');
        }
        shown_ = text;
        placeCursorBefore(text.size());
    }

    // The cell the edit cursor marks; at the end of a full row it stays on column 40.
    EditCursor cursorAt(std::size_t position, bool insert) const {
        const ScreenState& screen = detail::state();
        if (position < shown_.size())
            return {cells_[position].row, cells_[position].column, insert};
        const int column = std::min(screen.cursorColumn, textColumns);
        return {screen.cursorRow, column, insert};
    }

  private:
    struct Cell {
        int row, column;
    };

    std::size_t firstDifference(const ByteString& text) const {
        std::size_t i = 0;
        while (i < text.size() && i < shown_.size() && text[i] == shown_[i])
            ++i;
        return i;
    }

    // Puts the text cursor right behind character index - 1 (or at the line's start).
    void placeCursorBefore(std::size_t index) {
        ScreenState& screen = detail::state();
        if (index == 0 || index > cells_.size()) {
            screen.cursorRow = startRow_;
            screen.cursorColumn = startColumn_;
            if (index == 0)
                return;
        }
        const Cell& last = cells_[index - 1];
        screen.cursorRow = last.row;
        screen.cursorColumn = last.column + 1;
    }

    void writeFollowingScrolls(std::uint8_t code) {
        const long scrollsBefore = detail::scrollCount();
        writeGlyph(code);
        const long scrolled = detail::scrollCount() - scrollsBefore;
        if (scrolled == 0)
            return;
        if (startRow_ <= 24)
            startRow_ -= static_cast<int>(scrolled);
        for (Cell& cell : cells_) {
            if (cell.row <= 24)
                cell.row -= static_cast<int>(scrolled);
        }
    }

    int startRow_;
    int startColumn_;
    std::vector<Cell> cells_;
    ByteString shown_;
};

// Inverts the cursor's cell (all of it in insert mode, its lower half in overwrite mode) while
// the editor waits for a key, and takes it away again however the wait ends.
class CursorMark {
  public:
    CursorMark(EditCursor cursor, const EditedLine& line) : cursor_(cursor) {
        invert();
        detail::setEditCursor(cursor_, EditedText{line.text, line.position});
    }
    ~CursorMark() {
        invert();
        detail::setEditCursor(std::nullopt, std::nullopt);
    }
    CursorMark(const CursorMark&) = delete;
    CursorMark& operator=(const CursorMark&) = delete;

  private:
    void invert() {
        const int firstRow = cursor_.insert ? 0 : cellSize / 2;
        const int left = (cursor_.column - 1) * cellSize;
        const int top = (cursor_.row - 1) * cellSize;
        Picture& picture = detail::state().picture;
        for (int y = firstRow; y < cellSize; ++y) {
            for (int x = 0; x < cellSize; ++x)
                picture[pixelIndex(left + x, top + y)] ^= foregroundColour;
        }
    }
    EditCursor cursor_;
};

// The next key of the entry. A key already typed comes at once; only before a read that blocks
// is the picture presented, with the cursor, so that a burst of keys (a paste of thousands)
// costs one update. The entry's first read always presents it. waited tells a new burst.
Key readEditKey(const LineOnScreen& screenLine, const EditedLine& line, PresentMoment moment,
                bool& waited) {
    Platform& machine = detail::platform();
    if (moment != PresentMoment::lineEntry) {
        if (const std::optional<Key> key = machine.pollKey()) {
            waited = false;
            return *key;
        }
    }
    CursorMark mark(screenLine.cursorAt(line.position, line.insert), line);
    detail::present(moment);
    waited = true;
    return machine.waitKey();
}

[[noreturn]] void interruptEntry(LineOnScreen& screenLine, const EditedLine& line) {
    screenLine.draw(line.text);
    detail::platform().discardTypedKeys();
    printText("*Unterbrochen*", false);
    lineEnd();
    detail::confirmAndStop();
}

}  // namespace

KeyEffect applyKey(EditedLine& line, Key key) {
    // A glyph the layout typed ("§" is 21) is text, whatever chord shares its code.
    if (key.glyph)
        return typeCharacter(line, static_cast<char>(key.code));
    KeyEffect effect = KeyEffect::edited;
    if (applyOverwriteKey(line, key, effect))
        return effect;
    if (key == ctrlBreakKey || key == ctrlKey('C'))
        return KeyEffect::interrupted;
    if (isSilentKey(key))
        return KeyEffect::ignored;
    if (key.code == 0) {
        if (key.scan == scan::del) {
            if (line.position < line.text.size())
                line.text.erase(line.position, 1);
            return KeyEffect::edited;
        }
        if (key.scan == scan::insert) {
            line.insert = !line.insert;
            return KeyEffect::edited;
        }
        return KeyEffect::refused;
    }
    switch (key.code) {
        case keyCode::backspace:
            backspace(line);
            return KeyEffect::edited;
        case keyCode::tab:
            return typeTab(line);
        case ctrlKey('R').code:
            line.insert = !line.insert;
            return KeyEffect::edited;
        case ctrlKey('G').code:
        case ctrlKey('L').code:
            return KeyEffect::refused;
        default:
            return typeCharacter(line, static_cast<char>(key.code));
    }
}

ByteString editLine() {
    LineOnScreen screenLine;
    EditedLine line;
    PresentMoment moment = PresentMoment::lineEntry;
    bool beeped = false;  // in this burst: a paste past the limit beeps once, not per key
    for (;;) {
        bool waited = false;
        const Key key = readEditKey(screenLine, line, moment, waited);
        moment = PresentMoment::keyRead;
        beeped = beeped && !waited;
        switch (applyKey(line, key)) {
            case KeyEffect::finished:
                screenLine.draw(line.text);
                return line.text;
            case KeyEffect::interrupted:
                interruptEntry(screenLine, line);
            case KeyEffect::refused:
                if (!beeped)
                    detail::platform().beep();
                beeped = true;
                break;
            case KeyEffect::edited:
                screenLine.draw(line.text);
                break;
            case KeyEffect::ignored:
                break;
        }
    }
}

}  // namespace ww
