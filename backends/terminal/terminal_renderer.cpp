#include "backends/terminal/terminal_renderer.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <iterator>
#include <utility>

#include "backends/terminal/terminal_choice.h"
#include "backends/terminal/terminal_probe.h"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace ww::terminal {

namespace {

// A terminal holds a synchronized update until its end comes, and only so much of it: a larger
// one goes in parts that are each shown whole.
constexpr std::size_t largestSynchronizedUpdate = 64 * 1024;
// Ends a sixel or kitty string, and cancels an escape sequence cut short.
const std::string stringTerminator = "\033\\";
// How long the end of a picture cut short may wait for the terminal.
constexpr std::chrono::milliseconds endingTime{100};
// A window being dragged larger changes its size many times a second: once it has been still
// this long, everything is drawn again.
constexpr std::chrono::milliseconds settlingTime{200};
// The question for the cell size in pixels, answered as CSI 6 ; height ; width t.
constexpr std::string_view cellSizeQuestion = "\033[16t";

// The longest that fits is shown.
const wchar_t* const tooSmallMessages[] = {
    L"Bitte das Fenster auf mindestens 40 \u00d7 24 Zeichen vergr\u00f6\u00dfern.",
    L"Fenster zu klein: mindestens 40 \u00d7 24",
    L"Mindestens 40 \u00d7 24",
    L"40\u00d724",
};
// xterm's window operation: the text area resized to 25 lines (and at least 40 columns), the
// other size kept.
std::string linesRequest(int columns) {
    return columns < compactColumns ? "\033[8;25;40t" : "\033[8;25t";
}

}  // namespace

CursorLook cursorLookFor(Layout layout, const std::optional<EditCursor>& cursor) {
    if (layout != Layout::compact || !cursor)
        return CursorLook::hidden;
    return cursor->insert ? CursorLook::insert : CursorLook::overwrite;
}

std::wstring tooSmallMessage(int columns) {
    const wchar_t* message = std::end(tooSmallMessages)[-1];
    for (const wchar_t* candidate : tooSmallMessages) {
        if (static_cast<int>(std::wcslen(candidate)) < columns) {
            message = candidate;
            break;
        }
    }
    const std::size_t room = static_cast<std::size_t>(std::max(0, columns - 1));
    return std::wstring(message, std::min(std::wcslen(message), room));
}

bool CellCache::matches(int lines, int columns, Layout layout) const {
    return lines == lines_ && columns == columns_ && layout == layout_;
}

void CellCache::reset(int lines, int columns, Layout layout) {
    lines_ = lines;
    columns_ = columns;
    layout_ = layout;
    cells_.assign(static_cast<std::size_t>(std::max(0, lines * columns)), std::nullopt);
}

bool CellCache::change(int line, int column, const Cell& cell) {
    auto& shown = cells_[static_cast<std::size_t>(line * columns_ + column)];
    if (shown == cell)
        return false;
    shown = cell;
    return true;
}

TerminalRenderer::TerminalRenderer(std::string term, bool unicode, GraphicsChoice graphics,
                                   const TerminalCapabilities& capabilities,
                                   std::function<bool()> stopped)
    : term_(std::move(term)),
      unicode_(unicode),
      graphics_(graphics),
      capabilities_(capabilities),
      stopped_(std::move(stopped)) {}

TerminalRenderer::~TerminalRenderer() = default;

void TerminalRenderer::usePixels(PixelProtocol protocol, CellPixels cell,
                                 std::optional<std::uint32_t> background) {
    std::optional<Rgb> rgb;
    if (background) {
        rgb = Rgb{static_cast<std::uint8_t>(*background >> 16),
                  static_cast<std::uint8_t>(*background >> 8),
                  static_cast<std::uint8_t>(*background)};
    }
    pixels_ = std::make_unique<PixelScreen>(protocol, rgb);
    answeredCell_ = cell;
}

void TerminalRenderer::showJoin(const JoinCode& join) {
    join_ = joinPanel(join);
    joinCode_ = join;
    cells_.invalidate();
}

void TerminalRenderer::setNotice(std::string notice) {
    if (notice == notice_ || !joinCode_)
        return;
    notice_ = std::move(notice);
    noted_.reset();
    if (!notice_.empty())
        noted_ = joinPanel(*joinCode_, notice_);
    // The panel changes its size: everything is drawn again, the picture in pixels too.
    cells_.invalidate();
    pixelLines_ = -1;
    if (haveView_ || joinScreen_)
        render(false);
}

// Half blocks hold two modules a cell; without them a cell has one colour, too coarse for a
// code that fits.
std::optional<JoinArrangement> TerminalRenderer::arrangeJoin(Extent terminal,
                                                             Extent picture) const {
    if (!join_ || !unicode_)
        return std::nullopt;
    return arrangeNotedPanel(terminal, picture, join_->extent,
                             noted_ ? std::optional(noted_->extent) : std::nullopt);
}

bool TerminalRenderer::joinHasRoom() const {
    if (pixels_ && pixelPlacement())
        return joinBesidePixels(LINES, COLS, usedCell()).has_value();
    const Layout layout = this->layout();
    return layout != Layout::tooSmall && arrangeJoin({LINES, COLS}, cellPicture(layout));
}

void TerminalRenderer::showJoinScreen(bool shown) {
    if (!joinCode_ || shown == joinScreen_)
        return;
    joinScreen_ = shown;
    render(true);
}

// The code alone, in the middle; the picture, in pixels or cells, is drawn whole afterwards.
void TerminalRenderer::drawJoinScreen() {
    if (pixelPlacement_) {
        writeToTerminal(pixels_->removeAll());
        pixels_->forget();
        pixelPlacement_.reset();
    }
    cells_.invalidate();
    werase(stdscr);
    clearok(curscr, TRUE);
    const JoinPanel screen = joinScreen(*joinCode_, {LINES, COLS}, unicode_, notice_);
    const int top = std::max(0, (LINES - screen.extent.lines) / 2);
    const int left = std::max(0, (COLS - screen.extent.columns) / 2);
    for (int line = 0; line < std::min(screen.extent.lines, LINES); ++line) {
        for (int column = 0; column < std::min(screen.extent.columns, COLS - 1); ++column)
            putCell(top + line, left + column, screen.at(line, column));
    }
    placeCursor(Layout::full, Origin{0, 0});
    wnoutrefresh(stdscr);
    doupdate();
}

// The largest picture that leaves room for the code beside or below it.
std::optional<TerminalRenderer::PixelsWithJoin> TerminalRenderer::joinBesidePixels(
    int lines, int columns, CellPixels cell) const {
    for (PixelPlacement placement : picturePlacements(lines, columns, cell)) {
        if (const auto arrangement =
                arrangeJoin({lines - 1, columns}, {placement.lines, placement.columns})) {
            placement.line = arrangement->picture.line;
            placement.column = arrangement->picture.column;
            return PixelsWithJoin{placement, *arrangement};
        }
    }
    return std::nullopt;
}

void TerminalRenderer::drawJoin(const JoinArrangement& arrangement, bool cached) {
    const JoinPanel& panel = arrangement.withNotice ? *noted_ : *join_;
    const Origin origin = arrangement.panel;
    for (int line = 0; line < panel.extent.lines; ++line) {
        for (int column = 0; column < panel.extent.columns; ++column) {
            const Cell& cell = panel.at(line, column);
            if (cached)
                drawCell(origin.line + line, origin.column + column, cell);
            else
                putCell(origin.line + line, origin.column + column, cell);
        }
    }
}

void TerminalRenderer::finish() {
    if (pixels_)
        writeToTerminal(pixels_->removeAll());
    if (cursorShapeChanged_ && capabilities_.cursorShapeReset != nullptr)
        writeToTerminal(capabilities_.cursorShapeReset);
}

Layout TerminalRenderer::layout() const {
    const Layout layout = chooseLayout(LINES, COLS);
    return graphics_ == GraphicsChoice::text && layout == Layout::full ? Layout::compact : layout;
}

void TerminalRenderer::present(const ScreenView& view, bool synchronized) {
    picture_ = view.picture;
    text_ = view.text;
    editCursor_ = view.editCursor;
    haveView_ = true;
    render(synchronized);
}

void TerminalRenderer::resized() {
    settleAt_ = std::chrono::steady_clock::now() + settlingTime;
    if (pixels_)
        writeToTerminal(cellSizeQuestion);
    if (haveView_ || cells_.layout() != layout())
        render(false);
}

void TerminalRenderer::cellAnswered(CellSizeAnswer answer) {
    const CellPixels cell{answer.width, answer.height};
    const bool nonsense =
        !cell.known() || cell.width > largestCellPixels || cell.height > largestCellPixels;
    if (nonsense == answerNonsense_ && (nonsense || cell == answeredCell_))
        return;
    answerNonsense_ = nonsense;
    if (!nonsense)
        answeredCell_ = cell;
    if (pixels_ && haveView_)
        render(false);
}

std::optional<int> TerminalRenderer::untilSettled() const {
    if (!settleAt_)
        return std::nullopt;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*settleAt_ - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

void TerminalRenderer::settle() {
    if (!settleAt_ || std::chrono::steady_clock::now() < *settleAt_)
        return;
    settleAt_.reset();
    // Whatever a terminal made of the pictures sent while it changed, all of it is sent again.
    if (pixels_)
        pixels_->forget();
    cells_.invalidate();
    clearok(curscr, TRUE);
    render(true);
}

char32_t TerminalRenderer::shownCharacter(char32_t character) const {
    return unicode_ || localeHas(character) ? character : U'?';
}

void TerminalRenderer::drawCell(int line, int column, const Cell& cell) {
    if (cells_.change(line, column, cell))
        putCell(line, column, cell);
}

void TerminalRenderer::putCell(int line, int column, const Cell& cell) {
    const StyledCell styled = styleCell(cell, capabilities_.depth, unicode_);
    attr_t attributes = styled.bold ? A_BOLD : A_NORMAL;
    int pair = 0;
    if (styled.foreground >= 0) {
        pair = std::max(0, alloc_pair(styled.foreground, styled.background));
    }
    const wchar_t character[2] = {static_cast<wchar_t>(shownCharacter(styled.character)), 0};
    cchar_t drawn{};
    setcchar(&drawn, character, attributes, 0, &pair);
    mvwadd_wch(stdscr, line, column, &drawn);
}

void TerminalRenderer::drawTooSmall() {
    werase(stdscr);
    std::wstring shown = tooSmallMessage(COLS);
    for (wchar_t& c : shown)
        c = static_cast<wchar_t>(shownCharacter(static_cast<char32_t>(c)));
    mvwaddwstr(stdscr, 0, 0, shown.c_str());
}

void TerminalRenderer::drawFull(Origin origin) {
    for (int line = 0; line < fullLines; ++line) {
        for (int column = 0; column < fullColumns; ++column) {
            drawCell(origin.line + line, origin.column + column, fullCell(picture_, line, column));
        }
    }
}

// On fewer than 25 lines one text row is left out, and an arrow beside the edge it left says so.
void TerminalRenderer::drawCompact(Origin origin) {
    int firstRow = 0, rows = compactLines;
    std::optional<LeftOutRow> leftOut;
    if (LINES < compactLines) {
        leftOut = leftOutRow(ScreenView{picture_, text_, editCursor_, std::nullopt, &writes_});
        firstRow = leftOut->row == 1 ? 1 : 0;
        rows = fewestCompactLines;
    }
    // Without block characters a picture cell is one colour, and no symbols are needed.
    const CellSymbols* symbols = nullptr;
    if (unicode_) {
        // The Linux console's fonts hold code page 437's blocks, not the quadrants.
        if (!symbols_)
            symbols_ = std::make_unique<SymbolChooser>(term_.rfind("linux", 0) != 0);
        symbols = &symbols_->choose(picture_);
    }
    for (int row = firstRow; row < firstRow + rows; ++row) {
        for (int column = 0; column < compactColumns; ++column) {
            std::optional<char32_t> symbol;
            if (symbols != nullptr)
                symbol = (*symbols)[static_cast<std::size_t>(row * compactColumns + column)];
            drawCell(origin.line + row - firstRow, origin.column + column,
                     compactCell(picture_, text_, row, column, symbol));
        }
    }
    compactFirstRow_ = firstRow;
    if (!leftOut)
        return;
    // Beside the picture where there is a column for it, else on its last column.
    const int markColumn = std::min(origin.column + compactColumns, COLS - 1);
    const bool beside = markColumn == origin.column + compactColumns;
    for (const int edge : {1, textRows}) {
        const int line = origin.line + (edge == 1 ? 0 : rows - 1);
        if (edge == leftOut->row && !leftOut->blank) {
            drawCell(line, markColumn, Cell{leftOutMark(edge, unicode_), 15, 0, true});
        } else if (beside) {
            drawCell(line, markColumn, Cell{U' ', 0, 0, true});
        }
    }
}

// Draws the picture in pixels where the terminal shows them and it fits; false where cells
// are to be drawn instead.
CellPixels TerminalRenderer::usedCell() const {
    return usableCell(answeredCell_, kernelCellPixels(STDOUT_FILENO), LINES, COLS);
}

// Where the picture goes in pixels, without a code; nothing where cells are to be drawn.
std::optional<PixelPlacement> TerminalRenderer::pixelPlacement() const {
    if (answerNonsense_)
        return std::nullopt;
    return placePicture(LINES, COLS, usedCell());
}

Extent TerminalRenderer::cellPicture(Layout layout) const {
    if (layout == Layout::full)
        return {fullLines, fullColumns};
    return {std::min(LINES, compactLines), compactColumns};
}

bool TerminalRenderer::renderPixels(bool synchronized) {
    std::optional<PixelPlacement> placement;
    std::optional<PixelsWithJoin> join;
    // Pixels need only room for the picture, not for the text grid.
    if (pixels_ && haveView_) {
        placement = pixelPlacement();
        // The picture moves aside for a code in cells, made smaller where it must be; the last
        // line stays free.
        if (placement && (join = joinBesidePixels(LINES, COLS, usedCell())))
            placement = join->placement;
    }
    if (!placement) {
        if (pixelPlacement_) {
            // Back to cells: every cell is painted again.
            writeToTerminal(pixels_->removeAll());
            pixelPlacement_.reset();
            cells_.invalidate();
        }
        return false;
    }
    if (placement != pixelPlacement_ || LINES != pixelLines_ || COLS != pixelColumns_) {
        werase(stdscr);
        clearok(curscr, TRUE);
        if (pixelPlacement_)
            writeToTerminal(pixels_->removeAll());
        pixels_->forget();
        pixelPlacement_ = placement;
        pixelLines_ = LINES;
        pixelColumns_ = COLS;
        cells_.invalidate();
        if (join)
            drawJoin(join->arrangement, false);
    }
    // The picture shows the edit cursor itself: the terminal's stays hidden.
    placeCursor(Layout::full, Origin{0, 0});
    wnoutrefresh(stdscr);
    doupdate();
    const std::string bytes = pixels_->update(picture_, *placement, stopped_);
    if (!synchronized) {
        writePicture(bytes);
        return true;
    }
    for (std::string_view part : updateParts(bytes, largestSynchronizedUpdate)) {
        if (!writePicture(capabilities_.syncBegin + std::string(part) + capabilities_.syncEnd))
            break;
    }
    return true;
}

// A stop cuts a picture short: what was cut is ended, so that the terminal takes the bytes that
// give it back as commands again, and the picture is drawn whole the next time.
bool TerminalRenderer::writePicture(std::string_view bytes) {
    if (writeToTerminal(bytes, stopped_))
        return true;
    const auto deadline = std::chrono::steady_clock::now() + endingTime;
    writeToTerminal(stringTerminator + capabilities_.syncEnd,
                    [deadline] { return std::chrono::steady_clock::now() > deadline; });
    pixels_->forget();
    return false;
}

// The one place where a frame is drawn, in the rendering that fits the terminal.
void TerminalRenderer::render(bool synchronized) {
    if (joinScreen_) {
        drawJoinScreen();
        return;
    }
    if (renderPixels(synchronized))
        return;
    const Layout layout = this->layout();
    if (!cells_.matches(LINES, COLS, layout)) {
        cells_.reset(LINES, COLS, layout);
        werase(stdscr);
        // Resize leaves the terminal's contents unknown: paint every cell again.
        clearok(curscr, TRUE);
    }
    Origin origin = layoutOrigin(layout, LINES, COLS);
    std::optional<JoinArrangement> join;
    if (layout != Layout::tooSmall && (join = arrangeJoin({LINES, COLS}, cellPicture(layout))))
        origin = join->picture;
    if (join && haveView_)
        drawJoin(*join, true);
    if (layout == Layout::tooSmall) {
        drawTooSmall();
    } else if (haveView_ && layout == Layout::full) {
        drawFull(origin);
    } else if (haveView_) {
        drawCompact(origin);
    }
    placeCursor(layout, origin);
    wnoutrefresh(stdscr);
    if (synchronized)
        writeToTerminal(capabilities_.syncBegin);
    doupdate();
    showCursor();
    if (synchronized)
        writeToTerminal(capabilities_.syncEnd);
    // Once: a terminal that takes the request plays with every row from then on.
    if (LINES < compactLines && !linesAsked_) {
        linesAsked_ = true;
        writeToTerminal(linesRequest(COLS));
    }
}

void TerminalRenderer::placeCursor(Layout layout, Origin origin) {
    const CursorLook wanted = cursorLookFor(layout, editCursor_);
    if (wanted != CursorLook::hidden) {
        wmove(stdscr, origin.line + editCursor_->row - 1 - compactFirstRow_,
              origin.column + editCursor_->column - 1);
    }
    if (wanted == cursor_)
        return;
    if (wanted == CursorLook::hidden) {
        cursor_ = wanted;
        curs_set(0);
        return;
    }
    pendingCursor_ = wanted;
}

// After the update that moved the cursor to the edit cell. ncurses writes its updates with its
// own buffer, emptied at the end of each update, and putp would go through stdio's: the shape
// is written straight behind the update instead, so that it arrives in order.
void TerminalRenderer::showCursor() {
    if (!pendingCursor_)
        return;
    cursor_ = *std::exchange(pendingCursor_, std::nullopt);
    if (capabilities_.cursorShape != nullptr) {
        // A whole block for insert, an underline (half a cell, near enough) for overwrite.
        writeToTerminal(tiparm(capabilities_.cursorShape, cursor_ == CursorLook::insert ? 2 : 4));
        cursorShapeChanged_ = true;
        curs_set(1);
    } else {
        curs_set(static_cast<int>(cursor_));
    }
}

}  // namespace ww::terminal
