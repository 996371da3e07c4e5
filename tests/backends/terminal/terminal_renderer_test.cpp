// The renderer's decisions that need no terminal: the cursor's look, the request for a larger
// window, and the cache that keeps unchanged cells from being drawn again.

#include "backends/terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ww::terminal {
namespace {

// Tests the renderer's parts that work on plain values, with no terminal opened. The cursor's look
// and the too-small message are functions of their arguments alone. The cell cache has state and
// an order of use: reset gives it a size and layout, matches tells whether these still hold, and
// change records a cell and reports whether it differs.
TEST(TerminalRenderer, CursorLookFollowsLayoutAndMode) {
    struct Row {
        Layout layout;
        std::optional<EditCursor> cursor;
        CursorLook look;
    };
    // Only the compact layout shows a cursor. The third member of EditCursor chooses between the
    // insert and overwrite looks.
    const std::vector<Row> rows{
        {Layout::compact, std::nullopt, CursorLook::hidden},
        {Layout::compact, EditCursor{3, 5, false}, CursorLook::overwrite},
        {Layout::compact, EditCursor{3, 5, true}, CursorLook::insert},
        {Layout::full, EditCursor{3, 5, true}, CursorLook::hidden},
        {Layout::tooSmall, EditCursor{3, 5, false}, CursorLook::hidden},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.layout));
        EXPECT_EQ(cursorLookFor(row.layout, row.cursor), row.look);
    }
}

TEST(TerminalRenderer, LongestTooSmallMessageThatFits) {
    const std::wstring longest =
        L"Bitte das Fenster auf mindestens 40 \u00d7 24 Zeichen vergr\u00f6\u00dfern.";
    struct Row {
        int columns;
        std::wstring message;
    };
    // One column always stays free: the 18 characters of the third message need 19 columns. Below
    // 6 columns the shortest message is cut to columns - 1 characters, and 0 columns give an empty
    // text.
    const std::vector<Row> rows{
        {80, longest},
        {static_cast<int>(longest.size()) + 1, longest},
        {static_cast<int>(longest.size()), L"Fenster zu klein: mindestens 40 \u00d7 24"},
        {19, L"Mindestens 40 \u00d7 24"},
        {18, L"40\u00d724"},
        {6, L"40\u00d724"},
        {5, L"40\u00d72"},
        {1, L""},
        {0, L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.columns);
        EXPECT_EQ(tooSmallMessage(row.columns), row.message);
    }
}

TEST(TerminalRenderer, CellCacheDrawsOnlyWhatChanged) {
    const Cell a{U'x', 1, 2}, b{U'y', 1, 2};
    CellCache cache;
    EXPECT_FALSE(cache.matches(25, 40, Layout::compact));
    cache.reset(25, 40, Layout::compact);
    EXPECT_TRUE(cache.matches(25, 40, Layout::compact));
    EXPECT_FALSE(cache.matches(25, 41, Layout::compact));
    EXPECT_FALSE(cache.matches(26, 40, Layout::compact));
    EXPECT_FALSE(cache.matches(25, 40, Layout::full));
    // Row 24 and column 39 are the last cell of 25 x 40, counted from zero.
    EXPECT_TRUE(cache.change(24, 39, a));
    EXPECT_FALSE(cache.change(24, 39, a));
    EXPECT_TRUE(cache.change(24, 38, a)) << "a neighbour is a cell of its own";
    EXPECT_TRUE(cache.change(24, 39, b));
    // Compared with the cell's latest content only, so going back to an earlier one counts as a
    // change.
    EXPECT_TRUE(cache.change(24, 39, a));
    cache.invalidate();
    EXPECT_FALSE(cache.matches(25, 40, Layout::compact));
    // The layout can still be read after invalidate, although matches fails until the next reset.
    EXPECT_EQ(cache.layout(), Layout::compact);
    cache.reset(25, 40, Layout::compact);
    EXPECT_TRUE(cache.change(24, 39, a)) << "a reset forgets what was shown";
}

}  // namespace
}  // namespace ww::terminal
