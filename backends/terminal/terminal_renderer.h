#pragma once
// Draws each frame in the rendering that fits the terminal: the picture in pixels, the full or
// the compact picture in character cells, or a line asking for a larger window; only what
// changed goes out, and the edit cursor in the shape of its mode.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/terminal/terminal_cells.h"
#include "backends/terminal/terminal_graphics.h"
#include "backends/terminal/terminal_join.h"
#include "backends/terminal/terminal_keys.h"
#include "backends/terminal/terminal_pixels.h"
#include "backends/terminal/terminal_session.h"
#include "backends/terminal/terminal_symbols.h"
#include "platform/picture.h"

namespace ww::terminal {

/// How the terminal's cursor looks; the values are curses' visibilities where no shape is set.
enum class CursorLook { hidden = 0, overwrite = 1, insert = 2 };

/// The cursor for a layout and the line entry's cursor: only the compact picture shows it as
/// the terminal's; the others draw it themselves.
CursorLook cursorLookFor(Layout layout, const std::optional<EditCursor>& cursor);

/// The longest request for a larger window that fits in a line this wide, cut short of the
/// last column (so that the terminal does not wrap) when even the shortest does not.
std::wstring tooSmallMessage(int columns);

/// What each terminal cell shows now, so that only changed cells are handed to ncurses.
class CellCache {
  public:
    /// Whether the cache is for a terminal of this size and layout.
    bool matches(int lines, int columns, Layout layout) const;
    /// Nothing known, for a terminal of this size and layout.
    void reset(int lines, int columns, Layout layout);
    /// Forgets everything, so that the next frame paints every cell.
    void invalidate() { lines_ = -1; }
    /// The layout it is for.
    Layout layout() const { return layout_; }
    /// Notes that the cell shows this; false when it showed it already.
    bool change(int line, int column, const Cell& cell);

  private:
    std::vector<std::optional<Cell>> cells_;
    int lines_ = -1, columns_ = -1;
    Layout layout_ = Layout::tooSmall;
};

/// The frames of one curses session.
class TerminalRenderer {
  public:
    /// Pictures stop going out when stopped says so.
    TerminalRenderer(std::string term, bool unicode, GraphicsChoice graphics,
                     const TerminalCapabilities& capabilities, std::function<bool()> stopped);
    ~TerminalRenderer();
    TerminalRenderer(const TerminalRenderer&) = delete;
    TerminalRenderer& operator=(const TerminalRenderer&) = delete;

    /// Draws the picture in pixels from now on, where it fits, in this protocol; cell is the
    /// size the terminal answered (unknown: the kernel's is asked at each frame), background
    /// the colour it said it has (0xRRGGBB).
    void usePixels(PixelProtocol protocol, CellPixels cell,
                   std::optional<std::uint32_t> background = std::nullopt);
    /// Shows this join code beside or below the picture from now on, where there is room for
    /// it (on terminals with block characters).
    void showJoin(const JoinCode& join);
    /// Shows this line (code page 437; none when empty) under the join code's caption from now
    /// on, where it has room without moving the picture.
    void setNotice(std::string notice);
    /// Whether the join code has room beside or below the picture in the terminal as it is.
    bool joinHasRoom() const;
    /// Shows the join code as a screen of its own instead of the picture, or the picture again.
    void showJoinScreen(bool shown);
    /// Whether the join code's own screen is shown.
    bool joinScreenShown() const { return joinScreen_; }
    /// Draws this frame, at once as one update when synchronized.
    void present(const ScreenView& view, bool synchronized);
    /// Draws again after the terminal's size changed, asks for its cell size again, and draws
    /// everything again once the size has been still for a while.
    void resized();
    /// Takes the terminal's answer about its cell size: the picture follows a new size; one
    /// that makes no sense draws the picture in cells until a good one comes.
    void cellAnswered(CellSizeAnswer answer);
    /// Milliseconds until everything is to be drawn again after a resize; nothing when not.
    std::optional<int> untilSettled() const;
    /// Draws everything again when the size has been still for long enough after a resize.
    void settle();
    /// The cell rendering that fits the terminal now.
    Layout layout() const;
    /// Whether nothing of the game can be seen: neither the picture in pixels nor in cells.
    bool blind() const { return !pixelPlacement_ && layout() == Layout::tooSmall; }
    /// Takes the images and the cursor's shape away, before the session ends.
    void finish();

  private:
    void render(bool synchronized);
    bool renderPixels(bool synchronized);
    bool writePicture(std::string_view bytes);
    void drawCell(int line, int column, const Cell& cell);
    void putCell(int line, int column, const Cell& cell);
    std::optional<JoinArrangement> arrangeJoin(Extent terminal, Extent picture) const;
    struct PixelsWithJoin {
        PixelPlacement placement;
        JoinArrangement arrangement;
    };
    std::optional<PixelsWithJoin> joinBesidePixels(int lines, int columns, CellPixels cell) const;
    void drawJoin(const JoinArrangement& arrangement, bool cached);
    void drawTooSmall();
    void drawJoinScreen();
    std::optional<PixelPlacement> pixelPlacement() const;
    CellPixels usedCell() const;
    Extent cellPicture(Layout layout) const;
    void drawFull(Origin origin);
    void drawCompact(Origin origin);
    char32_t shownCharacter(char32_t character) const;
    void placeCursor(Layout layout, Origin origin);
    void showCursor();

    std::string term_;
    bool unicode_;
    GraphicsChoice graphics_;
    const TerminalCapabilities& capabilities_;
    std::function<bool()> stopped_;

    Picture picture_{};
    TextMap text_{};
    WriteStamps writes_{};
    std::optional<EditCursor> editCursor_;
    bool haveView_ = false;
    std::unique_ptr<SymbolChooser> symbols_;
    std::optional<JoinPanel> join_;
    std::optional<JoinPanel> noted_;  // the panel with the notice, while there is one
    std::optional<JoinCode> joinCode_;
    std::string notice_;
    bool joinScreen_ = false;
    CellCache cells_;
    int compactFirstRow_ = 0;  // the text row, from 0, on the compact picture's first line
    bool linesAsked_ = false;
    CursorLook cursor_ = CursorLook::hidden;   // as the terminal shows it
    std::optional<CursorLook> pendingCursor_;  // to show once the update is out
    bool cursorShapeChanged_ = false;

    // The picture in pixels, where the terminal shows them.
    std::unique_ptr<PixelScreen> pixels_;
    CellPixels answeredCell_;
    bool answerNonsense_ = false;  // the terminal's latest answer made no sense
    std::optional<std::chrono::steady_clock::time_point> settleAt_;
    std::optional<PixelPlacement> pixelPlacement_;  // where they were last drawn
    int pixelLines_ = -1, pixelColumns_ = -1;
};

}  // namespace ww::terminal
