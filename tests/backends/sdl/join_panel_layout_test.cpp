// Where the window puts the join panel: in the room beside or below the picture when there is
// enough, else beside a picture made smaller, never over it, always in whole screen pixels.

#include "backends/sdl/join_panel_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace ww::sdl {

void PrintTo(const Area& area, std::ostream* out) {
    *out << "{" << area.x << ", " << area.y << ", " << area.w << ", " << area.h << "}";
}

namespace {

// The window's own fit: the largest 4:3 area, centred.
Area letterbox(const Area& area) {
    Area fit{0, 0, area.w, area.h};
    if (area.w * 3 > area.h * 4)
        fit.w = (area.h * 4 + 1) / 3;
    else
        fit.h = (area.w * 3 + 2) / 4;
    return {area.x + (area.w - fit.w) / 2, area.y + (area.h - fit.h) / 2, fit.w, fit.h};
}

// A version 3 code with its quiet zone, and an address of a typical length.
constexpr PanelContent typical{37, 52};

bool overlap(const Area& a, const Area& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct SizeCase {
    int width, height;
    Area picture;
    std::optional<Area> light;  // the panel's light box, where there is a panel
    int module;
};

TEST(JoinPanelLayoutTest, PanelGoesWhereTheWindowHasRoom) {
    const SizeCase cases[] = {
        // 16:9: the picture as without a panel, the panel in the room at its right.
        {1280, 720, {160, 0, 960, 720}, Area{1126, 222, 148, 276}, 4},
        {1920, 1080, {240, 0, 1440, 1080}, Area{1689, 333, 222, 414}, 6},
        // 4:3 has no room: the picture moves aside for a quarter of the window.
        {960, 720, {0, 90, 720, 540}, Area{729, 153, 222, 414}, 6},
        // Taller than 4:3: the room below the picture.
        {720, 960, {0, 210, 720, 540}, Area{286, 762, 148, 185}, 4},
        // Too small for any panel: the picture as without one.
        {160, 120, {0, 0, 160, 120}, std::nullopt, 0},
    };
    for (const SizeCase& size : cases) {
        const WindowLayout layout = layoutWindow(size.width, size.height, typical, letterbox);
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        EXPECT_EQ(layout.picture, size.picture);
        ASSERT_EQ(layout.panel.has_value(), size.light.has_value());
        if (layout.panel) {
            EXPECT_EQ(layout.panel->light, *size.light);
            EXPECT_EQ(layout.panel->module, size.module);
        }
    }
}

TEST(JoinPanelLayoutTest, WithoutAJoinCodeThePictureFillsTheWindowAsAlways) {
    for (const auto& [width, height] :
         {std::pair{1280, 720}, std::pair{960, 720}, std::pair{500, 1000}}) {
        const WindowLayout layout = layoutWindow(width, height, std::nullopt, letterbox);
        EXPECT_EQ(layout.picture, letterbox({0, 0, width, height}));
        EXPECT_FALSE(layout.panel);
    }
}

// Over many sizes: the panel lies inside the window and off the picture, holds the whole code
// in whole pixels and every character of the address.
TEST(JoinPanelLayoutTest, PanelNeverCoversThePictureAndHoldsEverything) {
    for (int width = 160; width <= 2600; width += 37) {
        for (int height = 120; height <= 1700; height += 41) {
            const WindowLayout layout = layoutWindow(width, height, typical, letterbox);
            SCOPED_TRACE(::testing::Message() << width << "x" << height);
            ASSERT_GE(layout.picture.w, 1);
            ASSERT_GE(layout.picture.x, 0);
            ASSERT_LE(layout.picture.x + layout.picture.w, width);
            ASSERT_LE(layout.picture.y + layout.picture.h, height);
            if (!layout.panel)
                continue;
            const PanelLayout& panel = *layout.panel;
            const Area& light = panel.light;
            ASSERT_FALSE(overlap(light, layout.picture));
            ASSERT_GE(light.x, 0);
            ASSERT_GE(light.y, 0);
            ASSERT_LE(light.x + light.w, width);
            ASSERT_LE(light.y + light.h, height);
            ASSERT_GE(panel.module, 2);
            ASSERT_EQ(light.w, panel.module * typical.modules);
            ASSERT_GE(panel.lines * panel.lineLength, typical.addressLength);
            ASSERT_LT((panel.lines - 1) * panel.lineLength, typical.addressLength);
            ASSERT_LE(panel.textX + panel.lineLength * 8 * panel.textScale, light.x + light.w);
            ASSERT_EQ(panel.textY, light.y + light.w);
            ASSERT_LE(panel.textY + panel.lines * 9 * panel.textScale, light.y + light.h);
        }
    }
}

// The panel follows the fit it is given, such as a picture kept to whole multiples.
TEST(JoinPanelLayoutTest, PanelFollowsThePicturesOwnFit) {
    const auto wholeMultiples = [](const Area& area) {
        const int times = std::max(1, std::min(area.w / 320, area.h / 200));
        return Area{area.x + (area.w - 320 * times) / 2, area.y + (area.h - 200 * times) / 2,
                    320 * times, 200 * times};
    };
    const WindowLayout wide = layoutWindow(1280, 720, typical, wholeMultiples);
    EXPECT_EQ(wide.picture, (Area{160, 60, 960, 600}));
    ASSERT_TRUE(wide.panel);
    EXPECT_GE(wide.panel->light.x, 1120);
    // 4:3 has room only beside a picture of 640 x 400.
    const WindowLayout square = layoutWindow(960, 720, typical, wholeMultiples);
    EXPECT_EQ(square.picture, (Area{40, 160, 640, 400}));
    ASSERT_TRUE(square.panel);
    EXPECT_GE(square.panel->light.x, 680);
}

TEST(JoinPanelLayoutTest, PanelTakesTheLargestModulesThenTheLargestText) {
    // 37 modules of 5 fill 185 of the 188 pixels inside the margins; text of scale 2, 10
    // characters a line between a module's light at each end, needs 185 + 6 lines of 18 + 2
    // pixels, which still fits 388.
    const auto panel = layoutPanel({0, 0, 200, 400}, typical);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->module, 5);
    EXPECT_EQ(panel->textScale, 2);
    EXPECT_EQ(panel->lineLength, 10);
    EXPECT_EQ(panel->lines, 6);
    EXPECT_EQ(panel->light, (Area{7, 52, 185, 295}));
    // No room for the text under modules of 5: smaller modules, not a clipped address.
    const auto flat = layoutPanel({0, 0, 200, 200}, typical);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->module, 4);
    EXPECT_FALSE(layoutPanel({0, 0, 60, 400}, typical));
    EXPECT_FALSE(layoutPanel({0, 0, 200, 400}, {37, 0}));
}

}  // namespace
}  // namespace ww::sdl
