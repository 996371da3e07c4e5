/*
 * Checks the random generator, its seeding, the clock and the rounding to integers. The
 * generator's state is one 24-bit seed shared by setRandomSeed, seedRandom and nextRandom, so each
 * test sets it before it draws. The clock and rounding tests use the fixture, which supplies the
 * clock readings and the key that ends a fatal stop.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/runtime/runtime_fixture.h"

namespace ww {
namespace {

TEST(RandomGenerator, StartsFromThePublishedSeedsAndValues) {
    setRandomSeed(327680);
    // A draw first moves the seed on and then divides it by 2^24: 327680 * 16598013 + 12820163
    // leaves 11837123.
    EXPECT_EQ(nextRandom(), 11837123.0f / 16777216.0f);
    EXPECT_NEAR(11837123.0 / 16777216.0, 0.70554751, 1e-8);
    for (std::uint32_t expected : {8949370u, 9722709u, 4858052u, 5065847u}) {
        nextRandom();
        EXPECT_EQ(randomSeed(), expected);
    }
}

TEST(RandomGenerator, WrapsModuloTwoToTheTwentyFour) {
    // Only the low 24 bits are kept, so 0x1FFFFFF becomes 0xFFFFFF.
    setRandomSeed(0x1FFFFFF);
    EXPECT_EQ(randomSeed(), 16777215u);
    nextRandom();
    EXPECT_EQ(randomSeed(), 12999366u);
}

TEST(RandomGenerator, FirstDrawsFromTheInitialSeed) {
    for (auto [n, expected] : {std::pair{45, 31.0}, {10000, 7055.0}, {16, 11.0}, {100, 70.0}}) {
        // Each draw moves the seed, so it is set again for every n. The first value is about
        // 0.7055, and 45 times that is 31.7, cut to 31.
        setRandomSeed(327680);
        EXPECT_EQ(floorToInt(nextRandom() * static_cast<double>(n)), expected) << "n = " << n;
    }
}

TEST(RandomGenerator, NeverReachesOneAndGivesZeroOnlyForSeedZero) {
    // The seeds whose successors are 0 and the top seed: 16598013 * s + 12820163 mod 2^24.
    std::uint32_t beforeZero = 0, beforeTop = 0;
    // The product may overflow 32 bits, but unsigned arithmetic wraps at a multiple of 2^24, so
    // the mask still gives the right remainder. The multiplier is odd, so each seed has exactly
    // one predecessor.
    for (std::uint32_t s = 0; s < (1u << 24); ++s) {
        const std::uint32_t next = (s * 16598013u + 12820163u) & 0xFFFFFF;
        if (next == 0)
            beforeZero = s;
        if (next == 0xFFFFFF)
            beforeTop = s;
    }
    setRandomSeed(beforeTop);
    EXPECT_EQ(nextRandom(), 16777215.0f / 16777216.0f);  // a single holds it exactly, below 1
    setRandomSeed(beforeZero);
    EXPECT_EQ(nextRandom(), 0.0f);
    setRandomSeed((beforeZero + 1) & 0xFFFFFF);
    EXPECT_GT(nextRandom(), 0.0f);
    setRandomSeed(0);
    for (int i = 0; i < 100000; ++i)
        ASSERT_LT(nextRandom(), 1.0f);
}

TEST(SeedRandom, TakesTheTopWordsOfTheDoubleAndKeepsTheLowByte) {
    setRandomSeed(0);
    seedRandom(43200.5);
    // The double 43200.5 begins with the words 0x40E5 and 0x1810, which combine to 0x58F5 above
    // the kept low byte.
    EXPECT_EQ(randomSeed(), 0x58F500u);
    setRandomSeed(0x1234AB);
    seedRandom(0.0);
    EXPECT_EQ(randomSeed(), 0xABu);
    // The next double after 43200.5 differs from it only in the lower 32 bits of its pattern.
    setRandomSeed(0x77);
    seedRandom(std::nextafter(43200.5, 1e9));
    EXPECT_EQ(randomSeed(), 0x58F577u);
}

class ClockTest : public testing::RuntimeTest {};

TEST_F(ClockTest, ReadsHundredthsAndRoundsOnceToASingle) {
    // The readings are in hundredths of a second, and each call takes the next one.
    start({}, {4320050, 0, 8639999, 123});
    EXPECT_EQ(secondsSinceMidnight(), 43200.5f);
    EXPECT_EQ(secondsSinceMidnight(), 0.0f);
    // Late in the day a single holds the time only to 1/128 s.
    EXPECT_EQ(secondsSinceMidnight(), 86399.9921875f);
    EXPECT_EQ(secondsSinceMidnight(), 1.23f);
}

class RoundingTest : public testing::RuntimeTest {};

TEST_F(RoundingTest, RoundsTiesToEven) {
    start();
    for (auto [x, expected] : {std::pair{0.5, 0},
                               {1.5, 2},
                               {2.5, 2},
                               {3.5, 4},
                               {-2.5, -2},
                               {32767.4, 32767},
                               {-32768.4, -32768},
                               {44.0, 44}}) {
        EXPECT_EQ(roundToInt(x), expected) << x;
    }
    // Floor goes down and not towards zero, so -0.5 gives -1.
    EXPECT_EQ(floorToInt(44.999), 44.0);
    EXPECT_EQ(floorToInt(-0.5), -1.0);
}

TEST_F(RoundingTest, StopsWithOverflowOutsideSixteenBits) {
    start(testing::typed("x"));
    // The tie goes to the even 32768, one above the largest 16-bit value.
    EXPECT_EQ(statusOf([] { roundToInt(32767.5); }), 0);
    EXPECT_NE(testing::textRow(2).find("\x9A"
                                       "berlauf"),
              std::string::npos);
    EXPECT_EQ(testing::trimmedRow(4),
              "Beliebige Taste zum Fortsetzen dr\x81"
              "cken");
}

}  // namespace
}  // namespace ww
