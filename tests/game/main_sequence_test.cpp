// Both ends of a run: whatever leaves the main sequence, the display is given back first.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "game/game_state.h"

namespace ww {
namespace {

// Fails at the first key the game waits for, as a display that goes away would; counts the
// times it is given back.
class FailingPlatform : public HeadlessPlatform {
  public:
    explicit FailingPlatform(bool unexpected)
        : HeadlessPlatform({}, {0}), unexpected_(unexpected) {}
    void close() override { ++closes; }
    Key waitKey() override {
        if (unexpected_)
            throw std::runtime_error("the display went away");
        return HeadlessPlatform::waitKey();
    }
    int closes = 0;

  private:
    bool unexpected_;
};

TEST(MainSequence, AnUnexpectedFailureGivesTheDisplayBackAndLeavesTheGame) {
    FailingPlatform platform(true);
    EXPECT_THROW(runProgram(platform), std::runtime_error);
    EXPECT_EQ(platform.closes, 1);
    ASSERT_FALSE(platform.calls().empty());
    EXPECT_EQ(platform.calls().back().moment, PresentMoment::end);
}

TEST(MainSequence, AnEndOfTheRunGivesTheDisplayBackAndReturnsItsStatus) {
    FailingPlatform platform(false);
    EXPECT_EQ(runProgram(platform), HeadlessPlatform::keysUsedUpStatus);
    EXPECT_EQ(platform.closes, 1);
    EXPECT_EQ(platform.calls().back().moment, PresentMoment::end);
}

}  // namespace
}  // namespace ww
