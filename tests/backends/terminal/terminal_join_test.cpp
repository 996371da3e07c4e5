// The terminal's join panel: its half blocks must give back every module of the code with its
// quiet zone, and it goes beside or below the picture only where both fit whole.

#include "backends/terminal/terminal_join.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ww::terminal {
namespace {

// A code of 5 x 5 modules (odd, like every QR code) with a pattern that tells rows and columns
// apart, and an address longer than one line of the panel's 13 columns.
JoinCode smallCode() {
    JoinCode code;
    code.address = "http://10.1.2.3:9/xyz";
    code.size = 5;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            code.dark.push_back((x * 3 + y * y) % 4 == 0 ? 1 : 0);
    return code;
}

TEST(TerminalJoinTest, HalfBlocksHoldEveryModuleAndTheAddressFollowsOnLight) {
    const JoinCode code = smallCode();
    const JoinPanel panel = joinPanel(code);
    const int side = code.sideWithQuietZone();
    ASSERT_EQ(side, 13);
    // 7 lines of two modules (the last one's lower half past the quiet zone), 3 of the address
    // and 3 of the caption.
    ASSERT_EQ(panel.extent, (Extent{7 + 6, 13}));
    ASSERT_EQ(panel.cells.size(), 13u * 13u);
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < side; ++x) {
            const Cell& cell = panel.at(y / 2, x);
            ASSERT_EQ(cell.character, upperHalfBlock);
            ASSERT_FALSE(cell.text);
            const std::uint8_t colour = y % 2 == 0 ? cell.foreground : cell.background;
            EXPECT_EQ(colour, code.darkAt(x, y) ? joinDark : joinLight) << x << "," << y;
        }
    }
    std::string text;
    for (int line = 7; line < 13; ++line) {
        for (int column = 0; column < side; ++column) {
            const Cell& cell = panel.at(line, column);
            EXPECT_TRUE(cell.text);
            EXPECT_EQ(cell.foreground, joinDark);
            EXPECT_EQ(cell.background, joinLight);
            text += static_cast<char>(cell.character);
        }
        text += '|';
    }
    EXPECT_EQ(text,
              "http://      |10.1.2.3:9/  |xyz          |"
              "Mitspielen:  |Code mit dem |Handy scannen|");
}

// The panel's text lines from this line on, each followed by "|".
std::u32string textFrom(const JoinPanel& panel, int first) {
    std::u32string text;
    for (int line = first; line < panel.extent.lines; ++line) {
        for (int column = 0; column < panel.extent.columns; ++column)
            text += panel.at(line, column).character;
        text += U'|';
    }
    return text;
}

// A take-over's notice under the caption, in the characters code page 437 shows, on the code's
// screen too.
TEST(TerminalJoinTest, ANoticeFollowsTheCaption) {
    const JoinCode code = smallCode();
    const char* notice = "J\x94rg spielt jetzt";
    const JoinPanel panel = joinPanel(code, notice);
    ASSERT_EQ(panel.extent, (Extent{7 + 6 + 2, 13}));
    EXPECT_EQ(textFrom(panel, 13), U"J\u00f6rg spielt  |jetzt        |");
    EXPECT_EQ(panel.at(13, 1).background, joinLight);
    const JoinPanel screen = joinScreen(code, {40, 80}, true, notice);
    EXPECT_NE(textFrom(screen, 7).find(U"|J\u00f6rg spielt  |jetzt        |"),
              std::u32string::npos);
    const JoinPanel alone = joinScreen(code, {12, 30}, true, notice);
    EXPECT_NE(textFrom(alone, 0).find(U"|J\u00f6rg spielt jetzt "), std::u32string::npos);
}

TEST(TerminalJoinTest, TextIsWrappedAfterASlashOrAtABlank) {
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8437/0123456789abcdef0123456789abcdef/",
         41,
         {"http://127.0.0.1:8437/", "0123456789abcdef0123456789abcdef/"}},
        {"http://10.0.0.2:9/", 18, {"http://10.0.0.2:9/"}},
        {"abc/defgh", 4, {"abc/", "defg", "h"}},
        {"Mitspielen: Code mit dem Handy scannen", 41, {"Mitspielen: Code mit dem Handy scannen"}},
        {"Mitspielen: Code mit dem Handy scannen",
         16,
         {"Mitspielen: Code", "mit dem Handy", "scannen"}},
        {"ab cd", 2, {"ab", "cd"}},
        // Both in reach: the later of the two.
        {"ab c/de", 5, {"ab c/", "de"}},
        {"a/b cd", 4, {"a/b", "cd"}},
        {"", 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        EXPECT_EQ(wrapText(c.text, c.width), c.lines);
    }
}

// The code's own screen: the largest form that fits, the hints below or beside it.
TEST(TerminalJoinTest, TheCodesScreenTakesTheLargestFormThatFits) {
    const JoinCode code = smallCode();  // 13 modules with the quiet zone
    auto textOf = [](const JoinPanel& panel, int line) {
        std::string text;
        for (int column = 0; column < panel.extent.columns; ++column)
            text += static_cast<char>(panel.at(line, column).character);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    struct Case {
        const char* what;
        Extent terminal;
        bool halfBlocks;
        Extent expected;
        const char* lastLine;  // of the panel, trailing blanks dropped
    };
    // Half blocks: 7 lines of code, then 6 of the address and the caption wrapped at 13, an
    // empty one and 4 of the hints; ASCII: 13 lines 26 wide, 3 of the address and caption, an
    // empty one and 2 of the hints; the address alone as wide as the terminal.
    const Case cases[] = {
        {"half blocks, the hints below", {25, 80}, true, {7 + 6 + 1 + 4, 13}, "Code wieder."},
        {"half blocks, the hints beside", {13, 80}, true, {13, 13 + 2 + 25}, "Handy scannen"},
        {"ASCII without the half blocks",
         {25, 80},
         false,
         {13 + 3 + 1 + 2, 26},
         "F2 zeigt den Code wieder."},
        {"the address alone", {12, 30}, false, {1 + 2 + 1 + 2, 30}, "F2 zeigt den Code wieder."},
        {"the address alone, half blocks too large",
         {10, 12},
         true,
         {3 + 4 + 1 + 4, 12},
         "Code wieder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JoinPanel panel = joinScreen(code, c.terminal, c.halfBlocks);
        EXPECT_EQ(panel.extent, c.expected);
        ASSERT_EQ(panel.cells.size(),
                  static_cast<std::size_t>(panel.extent.lines * panel.extent.columns));
        EXPECT_EQ(textOf(panel, panel.extent.lines - 1), c.lastLine);
    }
    // In ASCII every module is two cells, "##" on dark where it is dark.
    const JoinPanel ascii = joinScreen(code, {25, 80}, false);
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 26; ++x) {
            const Cell& cell = ascii.at(y, x);
            const bool dark = code.darkAt(x / 2, y);
            EXPECT_EQ(cell.character, dark ? U'#' : U' ') << x << "," << y;
            EXPECT_EQ(cell.background, dark ? joinDark : joinLight) << x << "," << y;
        }
    }
    // Beside: the hints in the middle of the code's lines.
    const JoinPanel beside = joinScreen(code, {13, 80}, true);
    EXPECT_EQ(textOf(beside, 5).substr(15), "Weiter mit Enter.");
    EXPECT_EQ(textOf(beside, 6).substr(15), "F2 zeigt den Code wieder.");
}

struct ArrangeCase {
    Extent terminal, picture;
    std::optional<JoinArrangement> expected;
};

TEST(TerminalJoinTest, PanelGoesBesideThenBelowThePictureWhereBothFit) {
    const Extent compact{25, 40}, full{100, 320}, panel{23, 41};
    const ArrangeCase cases[] = {
        // Beside, the pair centred; the picture's lines as without the panel.
        {{30, 90}, compact, JoinArrangement{{2, 3}, {3, 45}}},
        {{25, 83}, compact, JoinArrangement{{0, 0}, {1, 42}}},
        {{110, 400}, full, JoinArrangement{{5, 18}, {43, 340}}},
        // One column short of beside, and no lines to spare below.
        {{25, 82}, compact, std::nullopt},
        // Below, the pair centred.
        {{60, 50}, compact, JoinArrangement{{5, 5}, {31, 4}}},
        {{49, 41}, compact, JoinArrangement{{0, 0}, {26, 0}}},
        {{48, 41}, compact, std::nullopt},
        {{49, 40}, compact, std::nullopt},
        {{120, 330}, full, std::nullopt},
    };
    for (const ArrangeCase& c : cases) {
        const auto arranged = arrangeJoinPanel(c.terminal, c.picture, panel);
        SCOPED_TRACE(::testing::Message() << c.terminal.columns << "x" << c.terminal.lines);
        ASSERT_EQ(arranged.has_value(), c.expected.has_value());
        if (arranged) {
            EXPECT_EQ(arranged->picture.line, c.expected->picture.line);
            EXPECT_EQ(arranged->picture.column, c.expected->picture.column);
            EXPECT_EQ(arranged->panel.line, c.expected->panel.line);
            EXPECT_EQ(arranged->panel.column, c.expected->panel.column);
        }
    }
    EXPECT_FALSE(arrangeJoinPanel({200, 400}, compact, {0, 0}));
}

// The panel with its notice where the picture stays where the plain panel leaves it, else the
// plain panel.
TEST(TerminalJoinTest, ANoticeNeverMovesThePicture) {
    const Extent compact{25, 40}, plain{23, 41}, noted{25, 41}, tall{26, 41};
    const struct {
        Extent terminal;
        std::optional<Extent> noted;
        bool withNotice;
    } cases[] = {
        {{30, 90}, noted, true},
        {{30, 90}, std::nullopt, false},
        // Beside, but taller than the terminal.
        {{25, 83}, tall, false},
        // Below, where the taller panel would push the picture up.
        {{60, 50}, noted, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.terminal.columns << "x" << c.terminal.lines);
        const auto without = arrangeJoinPanel(c.terminal, compact, plain);
        const auto arranged = arrangeNotedPanel(c.terminal, compact, plain, c.noted);
        ASSERT_TRUE(arranged && without);
        EXPECT_EQ(arranged->withNotice, c.withNotice);
        EXPECT_EQ(arranged->picture, without->picture);
        if (!c.withNotice) {
            EXPECT_EQ(arranged->panel, without->panel);
        }
    }
    EXPECT_FALSE(arrangeNotedPanel({25, 82}, compact, plain, noted));
}

// Over many sizes: whatever is arranged lies inside the terminal, apart from the picture.
TEST(TerminalJoinTest, ArrangedPanelNeverTouchesThePicture) {
    const Extent picture{25, 40}, panel{23, 41};
    for (int lines = 20; lines <= 60; ++lines) {
        for (int columns = 35; columns <= 100; ++columns) {
            const auto arranged = arrangeJoinPanel({lines, columns}, picture, panel);
            if (!arranged)
                continue;
            const Origin p = arranged->picture, q = arranged->panel;
            ASSERT_GE(std::min({p.line, p.column, q.line, q.column}), 0);
            ASSERT_LE(p.line + picture.lines, lines);
            ASSERT_LE(q.line + panel.lines, lines);
            ASSERT_LE(p.column + picture.columns, columns);
            ASSERT_LE(q.column + panel.columns, columns);
            const bool apart =
                q.column >= p.column + picture.columns + 1 || q.line >= p.line + picture.lines + 1;
            ASSERT_TRUE(apart) << columns << "x" << lines;
        }
    }
}

}  // namespace
}  // namespace ww::terminal
