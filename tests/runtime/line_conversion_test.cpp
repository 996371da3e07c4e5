/*
 * Checks how a typed input line becomes an integer, a single or a string, or is turned down as
 * wrong or too large. Each table row pairs a line with the expected answer and value, and the
 * parameterised test for its type hands the row and the matching converter to one shared helper.
 * The helper checks the answer first and the value only for accepted lines, so the value in a
 * rejected row is a filler. A new case normally needs only a new row.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <string_view>

#include "runtime/line_conversion.h"

namespace ww {
namespace {

// A line, what its conversion answers, and the value it gives when it is accepted.
template <typename Value, typename Expected = Value>
struct ConversionCase {
    const char* line;
    Conversion result;
    // May be a simpler type than the target, such as int or const char*, so that rows can be
    // written with plain literals.
    Expected value;
};
// Prints the line quoted and with escapes, so that empty lines, blanks and tabs can be told apart
// in a failure message.
template <typename Value, typename Expected>
void PrintTo(const ConversionCase<Value, Expected>& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.line));
}

// Converts the case's line into a target that held `before`; the value counts only when the
// line is accepted.
template <typename Value, typename Expected>
void expectConversion(Conversion (*convert)(std::string_view, Value&),
                      const ConversionCase<Value, Expected>& c, Value before) {
    // The starting value should match no expected result in the table. A converter that accepts a
    // line without storing anything is then caught, for example on the empty line, which must
    // store 0.
    Value value = before;
    ASSERT_EQ(convert(c.line, value), c.result) << c.line;
    if (c.result == Conversion::accepted) {
        EXPECT_EQ(value, c.value);
    }
}

using IntegerCase = ConversionCase<Integer16, int>;
class IntegerConversion : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerConversion, ReadsTheLine) {
    expectConversion(convertToInteger, GetParam(), Integer16{-999});
}

constexpr auto ok = Conversion::accepted;
constexpr auto wrong = Conversion::wrongInput;
constexpr auto tooLarge = Conversion::tooLarge;

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. 2.5000001 must give 3, although as a
// Single it would collapse to 2.5. The range is checked after rounding, so 32767.5 is too large.
// Blanks inside a number are skipped, but not between & and H. A bare & means octal: &17 is 15,
// and &8 is wrong because 8 is no octal digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerConversion,
    ::testing::Values(
        IntegerCase{"3", ok, 3}, IntegerCase{"3.5", ok, 4}, IntegerCase{"2.5", ok, 2},
        IntegerCase{"-2.5", ok, -2}, IntegerCase{" 4 ", ok, 4}, IntegerCase{"1 2", ok, 12},
        IntegerCase{"", ok, 0}, IntegerCase{"   ", ok, 0}, IntegerCase{"-1", ok, -1},
        IntegerCase{"4.4", ok, 4}, IntegerCase{"4.5", ok, 4}, IntegerCase{"4.6", ok, 5},
        IntegerCase{"0.5", ok, 0}, IntegerCase{"2.5000001", ok, 3}, IntegerCase{".5", ok, 0},
        IntegerCase{"0.6", ok, 1}, IntegerCase{"32767", ok, 32767},
        IntegerCase{"-32768", ok, -32768}, IntegerCase{"32767.5", tooLarge, 0},
        IntegerCase{"40000", tooLarge, 0}, IntegerCase{"1e40", tooLarge, 0},
        IntegerCase{"1e99999999999999", tooLarge, 0}, IntegerCase{"1e-99999999999", ok, 0},
        IntegerCase{"4e0", ok, 4}, IntegerCase{"2E1", ok, 20}, IntegerCase{"2d1", ok, 20},
        IntegerCase{"+3", ok, 3}, IntegerCase{"3%", ok, 3}, IntegerCase{"3!", ok, 3},
        IntegerCase{"3#", ok, 3}, IntegerCase{"3&", ok, 3}, IntegerCase{"&H3", ok, 3},
        IntegerCase{"&HFF", ok, 255}, IntegerCase{"&hff", ok, 255}, IntegerCase{"&O17", ok, 15},
        IntegerCase{"&17", ok, 15}, IntegerCase{"&5", ok, 5}, IntegerCase{"&H", ok, 0},
        IntegerCase{"&H10000", tooLarge, 0}, IntegerCase{"&8", wrong, 0},
        IntegerCase{"& H3", wrong, 0}, IntegerCase{"drei", wrong, 0}, IntegerCase{"5,5", wrong, 0},
        IntegerCase{"3x", wrong, 0}, IntegerCase{"3 %", ok, 3}, IntegerCase{"1\t2\n", ok, 12},
        IntegerCase{"- 5", ok, -5}, IntegerCase{"00012", ok, 12}, IntegerCase{"0000000001", ok, 1},
        IntegerCase{"1.2.3", wrong, 0}, IntegerCase{"--1", wrong, 0}));

using SingleCase = ConversionCase<Single, float>;
class SingleConversion : public ::testing::TestWithParam<SingleCase> {};

TEST_P(SingleConversion, ReadsTheLine) {
    expectConversion(convertToSingle, GetParam(), Single{-999});
}

// Too large a value is refused on either side of zero, but 1e-50 quietly becomes 0. The long
// decimal lies just above the midpoint between 1 and the next Single, so it must round up; a
// double would lose the tail and leave a tie that goes to 1. 16777217 is a true tie and goes to
// the even 16777216.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleConversion,
    ::testing::Values(SingleCase{"1234", ok, 1234}, SingleCase{"12.5", ok, 12.5f},
                      SingleCase{"1e3", ok, 1000}, SingleCase{"12,5", wrong, 0},
                      SingleCase{"1e40", tooLarge, 0}, SingleCase{"-1e39", tooLarge, 0},
                      SingleCase{"3.4028235e38", ok, 3.4028235e38f}, SingleCase{"1e-50", ok, 0.0f},
                      SingleCase{"", ok, 0}, SingleCase{"0.1", ok, 0.1f},
                      SingleCase{"299.5", ok, 299.5f}, SingleCase{"-7", ok, -7},
                      SingleCase{"&H10", ok, 16},
                      // Rounded once from the exact decimal value, not through a double.
                      SingleCase{"1.00000005960464477539062500000000000001", ok, 1.00000012f},
                      SingleCase{"16777217", ok, 16777216.0f}));

TEST(SingleConversionSign, MinusZeroStaysANegativeZero) {
    Single value = 1;
    ASSERT_EQ(convertToSingle("-0", value), ok);
    EXPECT_EQ(value, 0.0f);
    // -0 compares equal to 0, so only the sign bit can tell them apart.
    EXPECT_TRUE(std::signbit(value));
}

using StringCase = ConversionCase<ByteString, const char*>;
class StringConversion : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringConversion, ReadsTheLine) {
    expectConversion(convertToString, GetParam(), ByteString{"unchanged"});
}

// Unquoted text loses its outer blanks and may not contain a comma. An opening quote keeps both,
// and without a closing quote the text runs to the end of the line, last blank included. After a
// closing quote only blanks may follow. A quote further in is an ordinary character. Tabs are
// dropped in front but kept at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringConversion,
    ::testing::Values(StringCase{"Kiwi", ok, "Kiwi"}, StringCase{"  Kiwi  ", ok, "Kiwi"},
                      StringCase{"Kiwi, Mango", wrong, ""}, StringCase{",", wrong, ""},
                      StringCase{"\" Kiwi, Mango \"", ok, " Kiwi, Mango "},
                      StringCase{"\"open to the end, ", ok, "open to the end, "},
                      StringCase{"\"Kiwi\"   ", ok, "Kiwi"}, StringCase{"\"Kiwi\" x", wrong, ""},
                      StringCase{"", ok, ""}, StringCase{"\t\nKiwi", ok, "Kiwi"},
                      StringCase{"Ki\"wi", ok, "Ki\"wi"}, StringCase{"K\x84se", ok, "K\x84se"},
                      StringCase{"mit Tab\t", ok, "mit Tab\t"}));

}  // namespace
}  // namespace ww
