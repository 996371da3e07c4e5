// Both ends of a run: whatever leaves the main sequence, the display is given back first, and
// the run says whether the game came to its end or was stopped, which a show's evening goes by.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "game/game_state.h"
#include "tests/support/call_log_platform.h"
#include "tests/support/keys.h"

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

struct EndCase {
    const char* what;
    std::vector<Key> keys;
    bool answered;  // every further line entry gets "1", every key wait "j"
    int status;
    bool gameOver;
};

TEST(MainSequence, AGameSaysWhetherItCameToItsEndOrWasStopped) {
    const std::vector<EndCase> cases{
        {"played to its end", testing::typed("1\nAnna\n"), true, 0, true},
        {"stopped by Ctrl+C",
         testing::typed("12") + std::vector{ctrlKey('C')} + testing::typed("x"), false, 0, false},
        {"its keys used up", testing::typed("1\n"), false, HeadlessPlatform::keysUsedUpStatus,
         false},
    };
    for (const EndCase& c : cases) {
        testing::CallLogPlatform platform(c.keys);
        if (c.answered)
            platform.answerWith(testing::typed("1\n"), testing::typed("j"));
        platform.limitKeys(1000);
        const GameEnd end = playOneGame(platform);
        EXPECT_EQ(end.exitStatus, c.status) << c.what;
        EXPECT_EQ(end.gameOver, c.gameOver) << c.what;
    }
}

}  // namespace
}  // namespace ww
