// The compact picture's block symbols: libchafa's choice on small cell patterns, and the wheel
// before its first spin drawn by the real runtime.

#include "backends/terminal/terminal_symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "backends/terminal/terminal_cells.h"
#include "game/wheel.h"
#include "tests/runtime/runtime_fixture.h"

namespace ww::terminal {
namespace {

// The colour a cell shows at pixel (x, y) of its 8 x 8.
int shownColour(const Cell& cell, int x, int y) {
    const unsigned quarters = symbolQuarters(cell.character).value();
    const unsigned quarter = 1u << ((y >= 4 ? 2 : 0) + (x >= 4 ? 1 : 0));
    return (quarters & quarter) ? cell.foreground : cell.background;
}

struct Pattern {
    const char* what;
    std::function<int(int x, int y)> colourAt;  // within the cell
    bool exact;                                 // the symbols can show it pixel for pixel
    bool halves = false;                        // ... also the half blocks alone
};

TEST(TerminalSymbolChoice, KeepsBothColoursAndLetThinLinesShow) {
    const Pattern patterns[] = {
        {"one colour", [](int, int) { return 1; }, true, true},
        {"yellow upper left quarter", [](int x, int y) { return x < 4 && y < 4 ? 14 : 1; }, true},
        {"red left, green right", [](int x, int) { return x < 4 ? 4 : 2; }, true, true},
        {"lower half white", [](int, int y) { return y >= 4 ? 15 : 0; }, true, true},
        {"two diagonal quarters", [](int x, int y) { return (x < 4) == (y < 4) ? 12 : 3; }, true},
        {"three quarters", [](int x, int y) { return x < 4 && y >= 4 ? 1 : 6; }, true},
        {"a line along the top", [](int, int y) { return y == 0 ? 0 : 1; }, false},
        {"a line down the middle", [](int x, int) { return x == 3 ? 0 : 1; }, false},
        {"a diagonal line", [](int x, int y) { return x == y ? 0 : 1; }, false},
        {"a line along the bottom", [](int, int y) { return y == 7 ? 0 : 1; }, false},
        {"two pixels", [](int x, int y) { return y == 5 && (x == 5 || x == 6) ? 0 : 1; }, false},
        {"a thin line beside a third colour",
         [](int x, int y) { return y == 2 ? 0 : (x < 2 && y > 5 ? 4 : 1); }, false},
    };
    // Each pattern in a cell in the middle of a blue picture, and once at the top left corner;
    // with the quadrants, and with the half blocks alone (for the Linux console).
    for (const auto& [row, column, quadrants] :
         {std::tuple{11, 19, true}, std::tuple{0, 0, true}, std::tuple{11, 19, false}}) {
        for (const Pattern& pattern : patterns) {
            SCOPED_TRACE(std::string(pattern.what) + (quadrants ? "" : ", half blocks alone"));
            auto picture = std::make_unique<Picture>();
            picture->fill(1);
            std::map<int, int> counts;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int colour = pattern.colourAt(x, y);
                    (*picture)[pixelIndex(column * 8 + x, row * 8 + y)] =
                        static_cast<std::uint8_t>(colour);
                    ++counts[colour];
                }
            }
            SymbolChooser chooser(quadrants);
            const char32_t symbol = chooser.choose(*picture)[row * textColumns + column];
            const std::optional<unsigned> quarters = symbolQuarters(symbol);
            ASSERT_TRUE(quarters.has_value()) << static_cast<int>(symbol);
            if (!quadrants) {
                EXPECT_TRUE(std::set<unsigned>({0, 3, 5, 10, 12, 15}).contains(*quarters))
                    << *quarters;
            }
            const Cell cell = symbolCell(*picture, column * 8, row * 8, symbol);
            std::set<int> shown;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int want = pattern.colourAt(x, y), got = shownColour(cell, x, y);
                    shown.insert(got);
                    if (quadrants ? pattern.exact : pattern.halves) {
                        EXPECT_EQ(got, want) << x << ", " << y;
                    } else if (quadrants && want == 0) {
                        EXPECT_EQ(got, 0) << "the line's pixel " << x << ", " << y << " is lost";
                    }
                }
            }
            // The two colours found most in the cell, and no other.
            std::set<int> mainColours;
            for (const auto& [colour, count] : counts) {
                if (count >= 8 || counts.size() <= 2)
                    mainColours.insert(colour);
            }
            // The half blocks alone may have to drop a line that crosses both halves alike.
            if (quadrants) {
                EXPECT_EQ(shown, mainColours);
            } else {
                EXPECT_TRUE(std::includes(mainColours.begin(), mainColours.end(), shown.begin(),
                                          shown.end()));
            }
        }
    }
}

TEST(TerminalSymbolChoice, AnUnchangedPictureKeepsItsSymbols) {
    auto picture = std::make_unique<Picture>();
    picture->fill(2);
    SymbolChooser chooser;
    const CellSymbols first = chooser.choose(*picture);
    (*picture)[pixelIndex(0, 0)] = 14;
    EXPECT_NE(chooser.choose(*picture)[0], first[0]);
    (*picture)[pixelIndex(0, 0)] = 2;
    EXPECT_EQ(chooser.choose(*picture), first);
}

class TerminalWheel : public testing::RuntimeTest {};

// The wheel before its first spin is black lines on blue: every cell they cross must show black.
TEST_F(TerminalWheel, OutlineAndSpokesStayVisibleInTheCompactPicture) {
    start();
    GameState state;
    drawWheel(state);
    const Picture& picture = screen().picture;
    const TextMap& text = screen().text;
    SymbolChooser chooser;
    const CellSymbols& symbols = chooser.choose(picture);
    int crossed = 0;
    for (int row = 0; row < textRows; ++row) {
        for (int column = 0; column < textColumns; ++column) {
            bool black = false;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x)
                    black |= picture[pixelIndex(column * 8 + x, row * 8 + y)] == 0;
            }
            const Cell cell =
                compactCell(picture, text, row, column, symbols[row * textColumns + column]);
            SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(column));
            if (cell.text)
                continue;
            if (!black) {
                EXPECT_EQ(cell, (Cell{U' ', 1, 1}));
                continue;
            }
            ++crossed;
            EXPECT_TRUE(cell.foreground == 0 || cell.background == 0);
            EXPECT_NE(styleCell(cell, ColourDepth::none, true),
                      styleCell(Cell{U' ', 1, 1}, ColourDepth::none, true));
        }
    }
    EXPECT_GT(crossed, 40);
}

}  // namespace
}  // namespace ww::terminal
