#pragma once
// The picture itself, pixel for pixel, on terminals that show images: where it goes, which
// cells changed, and the bytes (sixel, or the kitty graphics protocol).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/terminal/terminal_graphics.h"
#include "backends/terminal/terminal_probe.h"
#include "platform/picture.h"

namespace ww::terminal {

/// The image protocol the terminal speaks.
enum class PixelProtocol { sixel, kitty };

/// The protocol for these answers and choice, or nothing when the picture is to be drawn in
/// character cells.
std::optional<PixelProtocol> pixelProtocolFor(GraphicsChoice choice,
                                              const TerminalAnswers& answers);

/// Where the picture is drawn on a terminal that shows pixels.
struct PixelPlacement {
    CellPixels cell;
    int scaleX, scaleY;  // screen pixels per picture pixel
    int line, column;    // the top left cell the picture touches
    int lines, columns;  // how many cells it touches
    int left, top;       // the picture's first pixel inside that cell
    friend bool operator==(const PixelPlacement&, const PixelPlacement&) = default;
};

/// Whether a terminal of this many lines and columns of cells of this size is one a real screen
/// can show: cells of 1 to largestCellPixels, a window of at most largestWindowPixels each way.
bool windowWithinBounds(int lines, int columns, CellPixels cell);

/// The cell size to place the picture by: the terminal's answer where its window is within the
/// bounds, else the kernel's where that is, else unknown.
CellPixels usableCell(CellPixels answered, CellPixels kernel, int lines, int columns);

/// The picture scaled by whole pixels, at 4:3 (5 x 6 per pixel or a multiple) where that fits,
/// else at the largest equal scale, at most 10 x 12, centred in a terminal of this many lines and
/// columns; the last line stays free so that no image makes the screen scroll. Nothing when not
/// even one screen pixel per picture pixel fits, or the window is outside the bounds.
std::optional<PixelPlacement> placePicture(int lines, int columns, CellPixels cell);
/// Every placement by whole pixels in such a terminal, the one placePicture chooses first and
/// then each smaller one down to 1 x 1, each centred: for room beside the picture.
std::vector<PixelPlacement> picturePlacements(int lines, int columns, CellPixels cell);

/// A rectangle of cells, counted from the placement's top left cell.
struct CellRectangle {
    int line, column, lines, columns;
    friend bool operator==(const CellRectangle&, const CellRectangle&) = default;
};

/// The cells whose pixels differ between the two pictures, as one rectangle per run of
/// neighbouring changed lines, spanning the columns changed in that run.
std::vector<CellRectangle> changedCells(const PixelPlacement& placement, const Picture& before,
                                        const Picture& now);

/// The bytes of an update cut after whole escape sequences into parts of at most this many
/// bytes (a longer sequence is a part of its own), each to be shown at once: a terminal holds
/// only so much of one synchronized update.
std::vector<std::string_view> updateParts(std::string_view bytes, std::size_t most);

/// Keeps what the terminal shows, and writes the bytes that bring it up to date.
class PixelScreen {
  public:
    /// Nothing shown yet: the first update sends the whole picture. background is the
    /// terminal's own, where it said it.
    explicit PixelScreen(PixelProtocol protocol, std::optional<Rgb> background = std::nullopt);
    ~PixelScreen();
    PixelScreen(const PixelScreen&) = delete;
    PixelScreen& operator=(const PixelScreen&) = delete;

    /// The bytes that show the picture at the placement: all of it when nothing is known to be
    /// shown there, else only the cells that changed. Once stopped says so (asked between
    /// sixel tiles), nothing, and what is shown is forgotten.
    std::string update(const Picture& picture, const PixelPlacement& placement,
                       const std::function<bool()>& stopped = {});
    /// Forgets what is shown, after the screen has been cleared.
    void forget();
    /// The bytes that take the picture's image away (kitty keeps it apart from the text).
    std::string removeAll() const;

  private:
    PixelProtocol protocol_;
    std::optional<Rgb> background_;
    std::optional<Picture> shown_;
    std::optional<PixelPlacement> shownPlacement_;
};

}  // namespace ww::terminal
