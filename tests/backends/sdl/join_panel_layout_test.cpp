// Where the window puts the join code and its address: the code with its caption beside or below
// the picture where the window has room, else beside a picture made smaller, the address along
// the foot broken only at a "/", never over the picture, always in whole screen pixels.

#include "backends/sdl/join_panel_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "platform/join_code.h"

namespace ww::sdl {

void PrintTo(const Area& area, std::ostream* out) {
    *out << "{" << area.x << ", " << area.y << ", " << area.w << ", " << area.h << "}";
}

namespace {

using Lines = std::vector<std::string>;

// The window's own fit: the largest 4:3 area, centred.
Area letterbox(const Area& area) {
    Area fit{0, 0, area.w, area.h};
    if (area.w * 3 > area.h * 4)
        fit.w = (area.h * 4 + 1) / 3;
    else
        fit.h = (area.w * 3 + 2) / 4;
    return {area.x + (area.w - fit.w) / 2, area.y + (area.h - fit.h) / 2, fit.w, fit.h};
}

// A version 4 code with its quiet zone, for an address on a home network.
const std::string address = "http://192.168.178.123:8437/0123456789abcdef0123456789abcdef/";
const PanelContent typical{41, joinCaption, address, ""};

bool overlap(const Area& a, const Area& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const Area& inner, const Area& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The text's lines, each as wide as its characters, as the areas they cover.
Area textArea(const TextLayout& text) {
    std::size_t longest = 0;
    for (const std::string& line : text.lines)
        longest = std::max(longest, line.size());
    return {text.x, text.y, static_cast<int>(longest) * 8 * text.scale,
            (static_cast<int>(text.lines.size()) * 9 + 1) * text.scale};
}

struct SizeCase {
    int width, height;
    Area picture;
    int module;  // 0: no code at all
    int captionScale;
    Lines caption;
    int addressScale;
    Lines address;
};

TEST(JoinPanelLayoutTest, CodeAndAddressGoWhereTheWindowHasRoom) {
    const Lines oneLine{address};
    const Lines atTheSlash{"http://192.168.178.123:8437/", "0123456789abcdef0123456789abcdef/"};
    const Lines threeLines{"Mitspielen: Code", "mit dem Handy", "scannen"};
    const Lines fourLines{"Mitspielen:", "Code mit dem", "Handy", "scannen"};
    const Lines twoLines{"Mitspielen: Code mit dem", "Handy scannen"};
    const SizeCase cases[] = {
        // A television: the picture as large as above the address, the code beside it in 12
        // pixels a module, the caption and the address in 24 pixels a line.
        {1920, 1080, {0, 0, 1384, 1038}, 12, 3, threeLines, 3, oneLine},
        // The show's browser test looks for the picture at the top left of a 1600 x 900 window,
        // as tall as the room above the address.
        {1600, 900, {0, 0, 1163, 872}, 10, 2, twoLines, 2, oneLine},
        {1280, 720, {0, 0, 923, 692}, 8, 2, threeLines, 2, oneLine},
        // 4:3 has no room: the picture moves aside for a quarter of the window; the address
        // breaks at the slash before the secret.
        {960, 720, {0, 67, 720, 540}, 5, 2, fourLines, 2, atTheSlash},
        // Taller than 4:3: the room below the picture; modules of 7, not 8, for a caption as
        // large as the window's text.
        {720, 960, {0, 0, 720, 540}, 7, 2, threeLines, 2, atTheSlash},
        // Too small for the code or the secret in one piece: the picture as without them.
        {160, 120, {0, 0, 160, 120}, 0, 0, {}, 0, {}},
    };
    for (const SizeCase& size : cases) {
        const WindowLayout layout = layoutWindow(size.width, size.height, typical, letterbox);
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        EXPECT_EQ(layout.picture, size.picture);
        ASSERT_EQ(layout.panel.has_value(), size.module > 0);
        ASSERT_EQ(layout.address.has_value(), size.module > 0);
        if (!layout.panel)
            continue;
        EXPECT_EQ(layout.panel->module, size.module);
        EXPECT_EQ(layout.panel->caption.scale, size.captionScale);
        EXPECT_EQ(layout.panel->caption.lines, size.caption);
        EXPECT_EQ(layout.address->text.scale, size.addressScale);
        EXPECT_EQ(layout.address->text.lines, size.address);
    }
}

TEST(JoinPanelLayoutTest, WithoutAJoinCodeThePictureFillsTheWindowAsAlways) {
    for (const auto& [width, height] :
         {std::pair{1280, 720}, std::pair{960, 720}, std::pair{500, 1000}}) {
        const WindowLayout layout = layoutWindow(width, height, std::nullopt, letterbox);
        EXPECT_EQ(layout.picture, letterbox({0, 0, width, height}));
        EXPECT_FALSE(layout.panel);
        EXPECT_FALSE(layout.address);
    }
}

// Over many sizes: the panel and the address lie inside the window, off the picture and off each
// other, hold the whole code in whole pixels, every word of the caption under the code and every
// character of the address, broken only after a "/".
TEST(JoinPanelLayoutTest, NothingCoversThePictureAndEverythingIsThere) {
    for (int width = 160; width <= 2600; width += 37) {
        for (int height = 120; height <= 1700; height += 41) {
            const WindowLayout layout = layoutWindow(width, height, typical, letterbox);
            SCOPED_TRACE(::testing::Message() << width << "x" << height);
            const Area window{0, 0, width, height};
            ASSERT_GE(layout.picture.w, 1);
            ASSERT_TRUE(inside(layout.picture, window));
            ASSERT_EQ(layout.panel.has_value(), layout.address.has_value());
            if (!layout.panel)
                continue;
            const PanelLayout& panel = *layout.panel;
            const AddressLayout& foot = *layout.address;
            for (const Area& box : {panel.light, foot.light}) {
                ASSERT_TRUE(inside(box, window));
                ASSERT_FALSE(overlap(box, layout.picture));
            }
            ASSERT_FALSE(overlap(panel.light, foot.light));
            ASSERT_GE(panel.module, 2);
            ASSERT_LE(2 * panel.caption.scale, std::max(2, panel.module));
            const int side = panel.module * typical.modules;
            ASSERT_EQ(panel.light.w, side);
            ASSERT_EQ(panel.caption.y, panel.codeY + side);
            ASSERT_TRUE(inside(textArea(panel.caption), panel.light));
            ASSERT_TRUE(inside(textArea(foot.text), foot.light));
            std::string caption;
            for (const std::string& line : panel.caption.lines)
                caption += (caption.empty() ? "" : " ") + line;
            ASSERT_EQ(caption, typical.caption);
            std::string joined;
            for (std::size_t line = 0; line < foot.text.lines.size(); ++line) {
                if (line + 1 < foot.text.lines.size()) {
                    ASSERT_EQ(foot.text.lines[line].back(), '/');
                }
                joined += foot.text.lines[line];
            }
            ASSERT_EQ(joined, typical.address);
        }
    }
}

// A seat's take-over told under the caption: the picture and the address stay where they are
// without it, the notice's words follow the caption's in the panel off the picture, and where the
// panel has no room for them it shows the caption alone.
TEST(JoinPanelLayoutTest, ANoticeGoesUnderTheCaptionAndNeverMovesThePicture) {
    PanelContent noted = typical;
    noted.notice = "J\x94rg spielt jetzt an einem anderen Handy.";
    int shown = 0;
    for (int width = 160; width <= 2600; width += 37) {
        for (int height = 120; height <= 1700; height += 41) {
            SCOPED_TRACE(::testing::Message() << width << "x" << height);
            const WindowLayout without = layoutWindow(width, height, typical, letterbox);
            const WindowLayout with = layoutWindow(width, height, noted, letterbox);
            ASSERT_EQ(with.picture, without.picture);
            ASSERT_EQ(with.address, without.address);
            ASSERT_EQ(with.panel.has_value(), without.panel.has_value());
            if (!with.panel || with.panel == without.panel)
                continue;
            ++shown;
            ASSERT_FALSE(overlap(with.panel->light, with.picture));
            ASSERT_FALSE(overlap(with.panel->light, with.address->light));
            ASSERT_TRUE(inside(with.panel->light, {0, 0, width, height}));
            ASSERT_TRUE(inside(textArea(with.panel->caption), with.panel->light));
            std::string text;
            for (const std::string& line : with.panel->caption.lines)
                text += (text.empty() ? "" : " ") + line;
            ASSERT_EQ(text, typical.caption + " " + noted.notice);
        }
    }
    EXPECT_GT(shown, 0);
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
        const WindowLayout with = layoutWindow(width, height, noted, letterbox);
        ASSERT_TRUE(with.panel);
        EXPECT_EQ(with.panel->caption.lines.back(), "Handy.") << width;
    }
    noted.notice = std::string(400, 'x') + " " + std::string(400, 'y');
    EXPECT_EQ(layoutWindow(1920, 1080, noted, letterbox).panel,
              layoutWindow(1920, 1080, typical, letterbox).panel);
}

// The panel follows the fit it is given, such as a picture kept to whole multiples.
TEST(JoinPanelLayoutTest, PanelFollowsThePicturesOwnFit) {
    const auto wholeMultiples = [](const Area& area) {
        const int times = std::max(1, std::min(area.w / 320, area.h / 200));
        return Area{area.x + (area.w - 320 * times) / 2, area.y + (area.h - 200 * times) / 2,
                    320 * times, 200 * times};
    };
    // Three times fits above the address, moved to the left for the code.
    const WindowLayout wide = layoutWindow(1280, 720, typical, wholeMultiples);
    EXPECT_EQ(wide.picture, (Area{0, 46, 960, 600}));
    ASSERT_TRUE(wide.panel);
    EXPECT_GE(wide.panel->light.x, 960);
    // 4:3 has room only beside a picture of 640 x 400.
    const WindowLayout square = layoutWindow(960, 720, typical, wholeMultiples);
    EXPECT_EQ(square.picture, (Area{40, 137, 640, 400}));
    ASSERT_TRUE(square.panel);
    EXPECT_GE(square.panel->light.x, 680);
}

TEST(JoinPanelLayoutTest, PanelTakesTheLargestCaptionThenTheLargestModules) {
    // 41 modules of 5 fill 205 of the 208 pixels inside the margins; a caption of scale 2 has
    // 12 characters a line between a module's light at each end, 4 lines of 18 pixels and 2
    // under them, which still fits 388.
    const auto panel = layoutPanel({0, 0, 220, 400}, 41, joinCaption, 3);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->module, 5);
    EXPECT_EQ(panel->caption.scale, 2);
    EXPECT_EQ(panel->caption.lines, (Lines{"Mitspielen:", "Code mit dem", "Handy", "scannen"}));
    EXPECT_EQ(panel->light, (Area{7, 60, 205, 279}));
    // A font pixel is at most half a module: a short caption of scale 3 beside modules of 6,
    // not of scale 5 beside modules of 5.
    const auto shortCaption = layoutPanel({0, 0, 300, 300}, 41, "Hi", 5);
    ASSERT_TRUE(shortCaption);
    EXPECT_EQ(shortCaption->module, 6);
    EXPECT_EQ(shortCaption->caption.scale, 3);
    // Never larger than the window's text.
    EXPECT_EQ(layoutPanel({0, 0, 220, 400}, 41, joinCaption, 1)->caption.scale, 1);
    // No room for the caption under modules of 5: smaller modules, not a clipped caption.
    const auto flat = layoutPanel({0, 0, 220, 220}, 41, joinCaption, 3);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->module, 4);
    EXPECT_FALSE(layoutPanel({0, 0, 60, 400}, 41, joinCaption, 3));
    EXPECT_FALSE(layoutPanel({0, 0, 200, 400}, 0, joinCaption, 3));
}

TEST(JoinPanelLayoutTest, LinesBreakOnlyAfterABlankOrASlash) {
    const struct {
        std::string_view text;
        int width;
        std::optional<Lines> lines;
    } cases[] = {
        {"http://host:1/secret/", 30, Lines{"http://host:1/secret/"}},
        {"http://host:1/secret/", 14, Lines{"http://host:1/", "secret/"}},
        // Exactly as wide as the line.
        {"http://host:1/secret/", 7, Lines{"http://", "host:1/", "secret/"}},
        {"http://host:1/secret/", 6, std::nullopt},
        // The blank at a break is dropped, at any width.
        {"Code mit dem Handy", 8, Lines{"Code mit", "dem", "Handy"}},
        {"Code mit dem Handy", 9, Lines{"Code mit", "dem Handy"}},
        {"Code", 4, Lines{"Code"}},
        {"Code", 0, std::nullopt},
        {"", 5, Lines{}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.text << " in " << test.width);
        EXPECT_EQ(breakLines(test.text, test.width), test.lines);
    }
}

TEST(JoinPanelLayoutTest, TextGrowsWithTheWindowByWholeScales) {
    for (const auto& [height, scale] : {std::pair{100, 1}, std::pair{719, 1}, std::pair{720, 2},
                                        std::pair{1080, 3}, std::pair{2160, 6}}) {
        EXPECT_EQ(largestTextScale(height), scale) << height;
    }
}

}  // namespace
}  // namespace ww::sdl
