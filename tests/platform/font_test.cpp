#include "platform/font.h"

#include <gtest/gtest.h>

#include <bitset>
#include <set>
#include <string>

namespace ww {
namespace {

constexpr std::uint8_t fullRow = 0xFF;

int setPixels(const Glyph& glyph) {
    int count = 0;
    for (std::uint8_t row : glyph) {
        count += static_cast<int>(std::bitset<8>(row).count());
    }
    return count;
}

// One column of a glyph as a byte, bit 7 the top row.
std::uint8_t column(const Glyph& glyph, int index) {
    std::uint8_t bits = 0;
    for (int row = 0; row < 8; ++row) {
        if (glyph[static_cast<std::size_t>(row)] & (0x80 >> index)) {
            bits |= static_cast<std::uint8_t>(0x80 >> row);
        }
    }
    return bits;
}

TEST(Font, BlankCodesDrawNothing) {
    for (int code : {0, 32, 255}) {
        EXPECT_EQ(setPixels(fontGlyph(static_cast<std::uint8_t>(code))), 0) << code;
    }
}

TEST(Font, EveryOtherCodeHasItsOwnGlyph) {
    std::set<Glyph> seen;
    for (int code = 1; code < 255; ++code) {
        if (code == 32) {
            continue;
        }
        const Glyph& glyph = fontGlyph(static_cast<std::uint8_t>(code));
        EXPECT_GT(setPixels(glyph), 0) << code;
        EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " repeats a glyph";
    }
}

TEST(Font, BlockElementsFillTheirPartOfTheCell) {
    const Glyph& full = fontGlyph(219);
    const Glyph& lower = fontGlyph(220);
    const Glyph& left = fontGlyph(221);
    const Glyph& right = fontGlyph(222);
    const Glyph& upper = fontGlyph(223);
    EXPECT_EQ(setPixels(full), 64);
    for (std::size_t row = 0; row < 8; ++row) {
        EXPECT_EQ(upper[row], row < 4 ? fullRow : 0) << row;
        EXPECT_EQ(lower[row], row < 4 ? 0 : fullRow) << row;
        EXPECT_EQ(left[row], 0xF0) << row;
        EXPECT_EQ(right[row], 0x0F) << row;
    }
}

TEST(Font, ShadesGrowDarker) {
    const int light = setPixels(fontGlyph(176));
    const int medium = setPixels(fontGlyph(177));
    const int dark = setPixels(fontGlyph(178));
    EXPECT_LT(0, light);
    EXPECT_LT(light, medium);
    EXPECT_LT(medium, dark);
    EXPECT_LT(dark, 64);
}

// Letters keep the right column free so neighbours stay apart; only the descenders of
// g, j, p, q and y reach the bottom row.
TEST(Font, LettersLeaveTheirGapsFree) {
    const std::string descenders = "gjpqy";
    for (int code = 'A'; code <= 'z'; ++code) {
        if (code > 'Z' && code < 'a') {
            continue;
        }
        const Glyph& glyph = fontGlyph(static_cast<std::uint8_t>(code));
        EXPECT_EQ(column(glyph, 7), 0) << static_cast<char>(code);
        const bool descends = descenders.find(static_cast<char>(code)) != std::string::npos;
        EXPECT_EQ(glyph[7] != 0, descends) << static_cast<char>(code);
    }
}

// Box drawing glyphs join their neighbours only if each arm meets the cell edge with the same
// pixels as the straight line of its kind.
struct BoxGlyph {
    int code;
    const char* arms;  // up, down, left, right: '0' none, '1' single, '2' double
};

constexpr BoxGlyph boxGlyphs[] = {
    {179, "1100"}, {180, "1110"}, {181, "1120"}, {182, "2210"}, {183, "0210"}, {184, "0120"},
    {185, "2220"}, {186, "2200"}, {187, "0220"}, {188, "2020"}, {189, "2010"}, {190, "1020"},
    {191, "0110"}, {192, "1001"}, {193, "1011"}, {194, "0111"}, {195, "1101"}, {196, "0011"},
    {197, "1111"}, {198, "1102"}, {199, "2201"}, {200, "2002"}, {201, "0202"}, {202, "2022"},
    {203, "0222"}, {204, "2202"}, {205, "0022"}, {206, "2222"}, {207, "1022"}, {208, "2011"},
    {209, "0122"}, {210, "0211"}, {211, "2001"}, {212, "1002"}, {213, "0102"}, {214, "0201"},
    {215, "2211"}, {216, "1122"}, {217, "1010"}, {218, "0101"},
};

TEST(Font, StraightBoxLinesRunThroughTheCellCentre) {
    const std::uint8_t single = fontGlyph(179)[0];
    const std::uint8_t twin = fontGlyph(186)[0];
    for (std::size_t row = 0; row < 8; ++row) {
        EXPECT_EQ(fontGlyph(179)[row], single);
        EXPECT_EQ(fontGlyph(186)[row], twin);
    }
    for (int index = 0; index < 8; ++index) {
        EXPECT_EQ(column(fontGlyph(196), index), column(fontGlyph(196), 0));
        EXPECT_EQ(column(fontGlyph(205), index), column(fontGlyph(205), 0));
    }
    // A single line holds one of the two middle pixels; a double line has two strokes
    // around the middle.
    EXPECT_NE(single & 0x18, 0);
    EXPECT_NE(column(fontGlyph(196), 0) & 0x18, 0);
    EXPECT_EQ(std::bitset<8>(twin).count(), 2u);
    EXPECT_EQ(twin & single, 0);
    EXPECT_EQ(std::bitset<8>(column(fontGlyph(205), 0)).count(), 2u);
}

TEST(Font, BoxArmsMeetTheCellEdgesLikeTheStraightLines) {
    const std::uint8_t vertical[3] = {0, fontGlyph(179)[0], fontGlyph(186)[0]};
    const std::uint8_t horizontal[3] = {0, column(fontGlyph(196), 0), column(fontGlyph(205), 0)};
    for (const BoxGlyph& box : boxGlyphs) {
        const Glyph& glyph = fontGlyph(static_cast<std::uint8_t>(box.code));
        SCOPED_TRACE(box.code);
        EXPECT_EQ(glyph[0], vertical[box.arms[0] - '0']) << "top edge";
        EXPECT_EQ(glyph[7], vertical[box.arms[1] - '0']) << "bottom edge";
        EXPECT_EQ(column(glyph, 0), horizontal[box.arms[2] - '0']) << "left edge";
        EXPECT_EQ(column(glyph, 7), horizontal[box.arms[3] - '0']) << "right edge";
    }
}

// The two halves of the integral sign stack into one.
TEST(Font, IntegralHalvesJoin) {
    EXPECT_EQ(fontGlyph(244)[7], fontGlyph(245)[0]);
    EXPECT_NE(fontGlyph(244)[7], 0);
}

}  // namespace
}  // namespace ww
