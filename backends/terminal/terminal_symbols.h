#pragma once
// The compact picture's block symbols, chosen by libchafa from the picture's pixels.

#include <array>
#include <memory>

#include "platform/picture.h"

namespace ww::terminal {

/// One block symbol per text cell, row by row.
using CellSymbols = std::array<char32_t, textRows * textColumns>;

/// Chooses for every 8 x 8 cell the block symbol (a half block, a quadrant, the full block or a
/// blank) whose shape best keeps what the cell shows.
class SymbolChooser {
  public:
    /// Without quadrants only the half blocks, the full block and the blank are chosen.
    explicit SymbolChooser(bool quadrants = true);
    ~SymbolChooser();
    SymbolChooser(const SymbolChooser&) = delete;
    SymbolChooser& operator=(const SymbolChooser&) = delete;

    /// The symbols for this picture, worked out again only when the picture has changed.
    const CellSymbols& choose(const Picture& picture);

  private:
    struct Canvas;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<Picture> chosenFor_;
    CellSymbols symbols_{};
};

}  // namespace ww::terminal
