// The finale for every order of the three wheel scores: who is announced, on which rows.

#include <gtest/gtest.h>

#include <ostream>

#include "tests/game/game_driver.h"

namespace ww::testing {
namespace {

// Loads three names and wheel scores into a game state, runs the finale on a logging platform with
// scripted keys, then checks the captured frames, the keys taken and the finalist flags. A table
// drives one test through strict orders and ties; a second test marks the screen first and follows
// the marks to see it scroll. Slots count from 1 but this array from 0, so a slot's name is at
// slot - 1.
const char* const names[wheelSlotCount] = {"Anna", "Bert", "Cleo"};

struct Outcome {
    Integer16 score[wheelSlotCount];
    // A tie for the top score leaves nobody announced, not even the third slot: 70, 70, 20 expects
    // 0 here and in second.
    int first;          // slot announced first, 0 for nobody
    int firstRow;       // its top row during its own wait
    // Can be 0 while first is set: 90, 40, 40 announces slot 1 but no runner-up, as the lower two
    // tie.
    int second;         // slot announced second, 0 for nobody
    int firstRowLater;  // the first announcement's top row during the second wait
    int secondRow;      // the second announcement's top row during its wait
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Outcome.
void PrintTo(const Outcome& c, std::ostream* out) {
    *out << "scores " << c.score[0] << ", " << c.score[1] << ", " << c.score[2];
}

// Slot must be 1 to 3; 0 would index before the names, so callers test for nobody first. The last
// literal is split because the c of "cken" would otherwise be read as another hex digit of \x81.
void expectAnnouncement(const Frame& frame, int row, int slot) {
    EXPECT_EQ(frame.trimmedRow(row), names[slot - 1]) << "row " << row;
    EXPECT_EQ(frame.trimmedRow(row + 1), "sie haben sich f\x81r das Finale");
    EXPECT_EQ(frame.trimmedRow(row + 2), "qualifiziert!");
    EXPECT_EQ(frame.trimmedRow(row + 3),
              "Dr\x81"
              "cken sie [j] um fortzusetzen");
}

class FinaleOutcome : public ::testing::TestWithParam<Outcome> {};

TEST_P(FinaleOutcome, AnnouncesTopScorerAndRunnerUpThenClearsAndEnds) {
    const Outcome& outcome = GetParam();
    // Each announcement waits for one key, so this count gives the keys to type, the keys taken
    // and, with the end frame added, the frames.
    const int announcements = (outcome.first != 0) + (outcome.second != 0);
    PhaseRun run(typed(std::string(static_cast<std::size_t>(announcements), 'j')));
    for (int slot = 1; slot <= wheelSlotCount; ++slot) {
        run.state.contestantName[slot] = names[slot - 1];
        run.state.wheelScore[slot] = outcome.score[slot - 1];
    }
    // Where the wheel leaves the cursor, below its last result line.
    locate(7, 1);
    // This text and the line below put something on both the text screen and the picture, so the
    // empty end frame proves that the finale cleared them.
    printText("Player  3 :  0 ", true);
    drawLine(0, 199, 319, 199, 4);

    // Status 0 means the finale ended the run itself; a plain return would give -1.
    EXPECT_EQ(run.run([&] { runFinale(run.state); }), 0);

    const std::vector<Frame>& frames = run.platform.frames;
    // Must be an ASSERT, since the frames are indexed below.
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(announcements + 1));
    if (outcome.first != 0)
        expectAnnouncement(frames[0], outcome.firstRow, outcome.first);
    if (outcome.second != 0) {
        // The first announcement must still be visible during the second wait, four rows higher if
        // the runner-up's lines scrolled it (20 to 16).
        expectAnnouncement(frames[1], outcome.firstRowLater, outcome.first);
        expectAnnouncement(frames[1], outcome.secondRow, outcome.second);
    }
    const Frame& end = frames.back();
    EXPECT_EQ(end.moment, PresentMoment::end);
    EXPECT_TRUE(end.textIsEmpty());
    for (std::uint8_t colour : end.picture)
        ASSERT_EQ(colour, 0);
    EXPECT_EQ(run.platform.keysTaken(), static_cast<std::size_t>(announcements));
    for (int slot = 1; slot <= wheelSlotCount; ++slot) {
        // Slots start at 1, so a 0 for nobody matches none and the flag is expected to be 0.
        const bool finalist = slot == outcome.first || slot == outcome.second;
        EXPECT_EQ(run.state.finalistFlag[slot], finalist ? 1 : 0) << slot;
    }
}

// A slot-1 top scorer is placed on row 21; its fourth line end scrolls, and so does every line
// of a runner-up written after it.
INSTANTIATE_TEST_SUITE_P(EveryOrder, FinaleOutcome,
                         ::testing::Values(Outcome{{30, 20, 10}, 1, 20, 2, 16, 20},  //
                                           Outcome{{30, 10, 20}, 1, 20, 3, 16, 20},  //
                                           Outcome{{20, 30, 10}, 2, 8, 1, 8, 12},    //
                                           Outcome{{10, 30, 20}, 2, 8, 3, 8, 12},    //
                                           Outcome{{20, 10, 30}, 3, 8, 1, 8, 12},    //
                                           Outcome{{10, 20, 30}, 3, 8, 2, 8, 12},    //
                                           Outcome{{90, 40, 40}, 1, 20, 0, 0, 0},    //
                                           Outcome{{40, 90, 40}, 2, 8, 0, 0, 0},     //
                                           Outcome{{40, 40, 90}, 3, 8, 0, 0, 0},     //
                                           Outcome{{70, 70, 20}, 0, 0, 0, 0, 0},     //
                                           Outcome{{70, 20, 70}, 0, 0, 0, 0, 0},     //
                                           Outcome{{20, 70, 70}, 0, 0, 0, 0, 0},     //
                                           Outcome{{50, 50, 50}, 0, 0, 0, 0, 0},     //
                                           Outcome{{99, 0, 1}, 1, 20, 3, 16, 20},    //
                                           Outcome{{10, 90, 30}, 2, 8, 3, 8, 12}),
                         [](const ::testing::TestParamInfo<Outcome>& info) {
                             const Integer16* score = info.param.score;
                             return "scores" + std::to_string(score[0]) + "_" +
                                    std::to_string(score[1]) + "_" + std::to_string(score[2]);
                         });

TEST(Finale, TopScorerInSlotOneScrollsTheWheelUp) {
    PhaseRun run(typed("j"));
    for (int slot = 1; slot <= wheelSlotCount; ++slot) {
        run.state.contestantName[slot] = names[slot - 1];
        // Scores 89, 88 and 87 make slot 1 the top scorer, the case that scrolls.
        run.state.wheelScore[slot] = static_cast<Integer16>(90 - slot);
    }
    floodFill(1, 1, 1, -1);
    locate(3, 18);
    printText("DAS RAD", true);
    drawLine(160, 78, 160, 162, 0);
    run.run([&] { runFinale(run.state); });
    const Frame& topScorerWait = run.platform.frames.at(0);
    EXPECT_EQ(topScorerWait.trimmedRow(2), std::string(17, ' ') + "DAS RAD");
    // One text row is 8 pixels, so the line drawn from y 78 to 162 must now span 70 to 154, with
    // fill colour 1 just beyond both ends.
    EXPECT_EQ(topScorerWait.pixel(160, 69), 1);
    EXPECT_EQ(topScorerWait.pixel(160, 70), 0);
    EXPECT_EQ(topScorerWait.pixel(160, 154), 0);
    EXPECT_EQ(topScorerWait.pixel(160, 155), 1);
}

}  // namespace
}  // namespace ww::testing
