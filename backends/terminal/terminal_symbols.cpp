/*
 * Turns a palette picture into one block character per text cell by letting libchafa match shapes.
 * The constructor sets up a chafa canvas once. Each call to choose then expands the picture to
 * RGBA, draws it on that canvas and reads the characters back, unless the picture equals the
 * previous one.
 */
#include "backends/terminal/terminal_symbols.h"

#include <chafa.h>

#include <cstdint>
#include <vector>

#include "backends/terminal/terminal_cells.h"

namespace ww::terminal {

namespace {

// The symbols of code page 437's fonts: a blank, the four half blocks and the full block.
bool isHalfOrWhole(unsigned quarters) {
    // Each of the four bits stands for one quarter of the cell: 3 and 12 are complementary halves,
    // as are 5 and 10.
    switch (quarters) {
        case 0:
        case 3:
        case 5:
        case 10:
        case 12:
        case 15:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Owns one reference to each chafa object and drops it in the destructor, so a copy would release
// them twice.
struct SymbolChooser::Canvas {
    ChafaSymbolMap* symbols = nullptr;
    ChafaCanvasConfig* config = nullptr;
    ChafaCanvas* canvas = nullptr;
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(pictureWidth * pictureHeight * 4);

    explicit Canvas(bool quadrants) {
        // A 40 x 25 canvas is quick on one thread, and no thread is left behind.
        chafa_set_n_threads(1);
        symbols = chafa_symbol_map_new();
        // A new symbol map is empty, so chafa can pick only what this loop adds.
        for (unsigned quarters = 0; quarters < 16; ++quarters) {
            if (!quadrants && !isHalfOrWhole(quarters))
                continue;
            const char32_t symbol = quadrantSymbol(quarters);
            chafa_symbol_map_add_by_range(symbols, symbol, symbol);
        }
        config = chafa_canvas_config_new();
        chafa_canvas_config_set_geometry(config, textColumns, textRows);
        // With 8-pixel cells, 40 x 25 cells cover the 320 x 200 picture exactly, so nothing is
        // rescaled.
        chafa_canvas_config_set_cell_geometry(config, cellSize, cellSize);
        chafa_canvas_config_set_symbol_map(config, symbols);
        chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
        chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
        // Sixteen symbols: trying every one costs little.
        chafa_canvas_config_set_work_factor(config, 1.0f);
        canvas = chafa_canvas_new(config);
    }
    ~Canvas() {
        chafa_canvas_unref(canvas);
        chafa_canvas_config_unref(config);
        chafa_symbol_map_unref(symbols);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

SymbolChooser::SymbolChooser(bool quadrants) : canvas_(std::make_unique<Canvas>(quadrants)) {}

// Defined here because unique_ptr can delete Canvas only where the type is complete.
SymbolChooser::~SymbolChooser() = default;

// The returned reference is to a member that the next different picture overwrites.
const CellSymbols& SymbolChooser::choose(const Picture& picture) {
    if (chosenFor_ && *chosenFor_ == picture)
        return symbols_;
    std::uint8_t* out = canvas_->rgba.data();
    for (const std::uint8_t colour : picture) {
        const Rgb rgb = colourRgb(colour);
        *out++ = rgb.red;
        *out++ = rgb.green;
        *out++ = rgb.blue;
        *out++ = 255;
    }
    chafa_canvas_draw_all_pixels(canvas_->canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED,
                                 canvas_->rgba.data(), pictureWidth, pictureHeight,
                                 pictureWidth * 4);
    for (int row = 0; row < textRows; ++row) {
        for (int column = 0; column < textColumns; ++column) {
            // Row 2, column 5 lands at index 2 * 40 + 5 = 85.
            symbols_[static_cast<std::size_t>(row * textColumns + column)] =
                chafa_canvas_get_char_at(canvas_->canvas, column, row);
        }
    }
    if (!chosenFor_)
        chosenFor_ = std::make_unique<Picture>();
    *chosenFor_ = picture;
    return symbols_;
}

}  // namespace ww::terminal
