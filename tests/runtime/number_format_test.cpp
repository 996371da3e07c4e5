#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>

#include "runtime/screen_internal.h"

namespace ww {
namespace {

struct SingleCase {
    float value;
    const char* text;
};
void PrintTo(const SingleCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class SingleFormat : public ::testing::TestWithParam<SingleCase> {};

TEST_P(SingleFormat, PrintsTheGamesNumberText) {
    EXPECT_EQ(formatNumber(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, SingleFormat,
    ::testing::Values(
        SingleCase{1, " 1 "}, SingleCase{10000, " 10000 "}, SingleCase{9999.5f, " 9999.5 "},
        SingleCase{0.5f, " .5 "}, SingleCase{-2.25f, "-2.25 "}, SingleCase{1234567, " 1234567 "},
        SingleCase{9999999, " 9999999 "}, SingleCase{12345678, " 1.234568E+07 "},
        SingleCase{10000000, " 1E+07 "}, SingleCase{0.0000001f, " .0000001 "},
        SingleCase{0.00000001f, " 1E-08 "}, SingleCase{1e29f, " 1E+29 "},
        SingleCase{100000000, " 1E+08 "}, SingleCase{0.1f, " .1 "},
        SingleCase{123.456f, " 123.456 "}, SingleCase{0, " 0 "}, SingleCase{-0.0f, " 0 "},
        // Seven nines and a carry: one digit, one exponent higher.
        SingleCase{99999.99609375f, " 100000 "}, SingleCase{-7055, "-7055 "},
        SingleCase{3.4028235e38f, " 3.402823E+38 "}, SingleCase{1.4e-45f, " 1.401298E-45 "}));

TEST(SingleFormatRounding, RoundsAHalfOnTheEighthDigitUpwardsUnlikePrintf) {
    // 1234566.5 is exact in a single; printf's ties-to-even would give 1234566.
    EXPECT_EQ(formatNumber(1234566.5f), " 1234567 ");
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.7g", 1234566.5);
    EXPECT_STREQ(printed, "1234566");
}

TEST(SingleFormatRounding, LooksOnlyAtTheEighthDigitOfTheExactValue) {
    // The single nearest 0.3 is 0.300000011920928955078125: seventh digit 0, eighth digit 0.
    EXPECT_EQ(formatNumber(0.3f), " .3 ");
    // 16777215 has eight digits; the eighth (5) rounds up.
    EXPECT_EQ(formatNumber(16777215.0f), " 1.677722E+07 ");
    // Just below a half on the eighth digit: rounded once at the ninth first, they would carry.
    EXPECT_EQ(formatNumber(0.0020379005f), " .0020379 ");
    EXPECT_EQ(formatNumber(1.3756285e-08f), " 1.375628E-08 ");
}

TEST(IntegerFormat, SignPlaceDigitsAndOneBlank) {
    EXPECT_EQ(formatNumber(Integer16{57}), " 57 ");
    EXPECT_EQ(formatNumber(Integer16{0}), " 0 ");
    EXPECT_EQ(formatNumber(Integer16{-3}), "-3 ");
    EXPECT_EQ(formatNumber(Integer16{-32768}), "-32768 ");
    EXPECT_EQ(formatNumber(Integer16{32767}), " 32767 ");
}

}  // namespace
}  // namespace ww
