#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tools/replay/png_file.h"
#include "tools/replay/replay.h"

namespace ww {
namespace {

namespace fs = std::filesystem;

struct ReplayRun {
    int status = -1;
    std::string output;
    std::string errors;
};

ReplayRun replay(std::vector<std::string> arguments, const std::string& script) {
    std::istringstream input(script);
    std::ostringstream output, errors;
    ReplayRun run;
    run.status = runReplay(arguments, input, output, errors);
    run.output = output.str();
    run.errors = errors.str();
    return run;
}

using testing::readFile;

// Line r (from 1) of a text frame.
std::string frameLine(const std::string& frame, int row) {
    std::istringstream lines(frame);
    std::string line;
    for (int i = 0; i < row; ++i)
        std::getline(lines, line);
    return line;
}

class ReplayFrames : public ::testing::Test {
  protected:
    // A folder of its own, so that two builds' runs at once keep apart; the frames folder in it
    // is left for the replay to make.
    void SetUp() override {
        scratch_.emplace(
            "replay-test-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        directory_ = scratch_->path() / "frames";
    }
    std::optional<testing::ScratchFolder> scratch_;
    fs::path directory_;
};

TEST_F(ReplayFrames, WritesAFrameAtEveryLineEntryAndTheEnd) {
    const ReplayRun run = replay({"--frames", directory_.string()}, "9\n2\nJürgen\nEva\n");
    // The script ends at the next line entry (player 1's guess), so the run ends with status 3.
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.errors.find("script ended"), std::string::npos);
    EXPECT_EQ(run.output.substr(0, 50), "0001 line\n0002 line\n0003 line\n0004 line\n0005 line\n");
    EXPECT_NE(run.output.find("end end\n"), std::string::npos);

    const std::string first = readFile(directory_ / "0001.txt");
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 25);
    EXPECT_EQ(frameLine(first, 12), "         WARENWETTE                     ");
    EXPECT_EQ(frameLine(first, 24), "ANZAHL DER MITSPIELER (1-4)?            ");

    // After "9" was asked again and "2" accepted, the name prompt stands on row 24.
    const std::string third = readFile(directory_ / "0003.txt");
    EXPECT_EQ(frameLine(third, 22), "ANZAHL DER MITSPIELER (1-4)? 9          ");
    EXPECT_EQ(frameLine(third, 23), "ANZAHL DER MITSPIELER (1-4)? 2          ");
    EXPECT_EQ(frameLine(third, 24), "Spieler  1 , wie ist ihr Name?          ");

    const std::string fourth = readFile(directory_ / "0004.txt");
    EXPECT_EQ(frameLine(fourth, 23), "Spieler  1 , wie ist ihr Name? Jürgen   ");
    EXPECT_EQ(frameLine(fourth, 24), "Spieler  2 , wie ist ihr Name?          ");

    // Then the stage, and player 1 is asked for a guess on row 3.
    const std::string fifth = readFile(directory_ / "0005.txt");
    EXPECT_EQ(frameLine(fifth, 3).rfind("Jürgen,schätzen sie den Preis von: ", 0), 0u);

    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::string error;
    ASSERT_TRUE(readIndexedPng((directory_ / "0001.png").string(), width, height, pixels, error))
        << error;
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    // The "W" of the title is white on black in cell (12, 10).
    std::set<int> colours;
    for (int y = 88; y < 96; ++y) {
        for (int x = 72; x < 80; ++x)
            colours.insert(pixels[static_cast<std::size_t>(y * 320 + x)]);
    }
    EXPECT_EQ(colours, (std::set<int>{0, 15}));
}

TEST_F(ReplayFrames, TheEndFrameShowsWhatWasTypedWhenTheScriptRunsOut) {
    const ReplayRun run = replay({"--frames=" + directory_.string()}, "12");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.output, "0001 line\nend end\n");
    EXPECT_EQ(frameLine(readFile(directory_ / "end.txt"), 24),
              "ANZAHL DER MITSPIELER (1-4)? 12         ");
}

TEST(Replay, ReportsUnreadableScriptsWithLineAndColumn) {
    const ReplayRun run = replay({}, "1\nab{Nope}");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("<stdin>:2:3:"), std::string::npos) << run.errors;
}

TEST(Replay, RejectsABadClockAndBadOptions) {
    EXPECT_EQ(replay({"--clock", "86400"}, "").status, 2);
    EXPECT_EQ(replay({"--clock"}, "").status, 2);
    EXPECT_EQ(replay({"--speed", "3"}, "").status, 2);
    EXPECT_EQ(replay({"/nonexistent/script.txt"}, "").status, 2);
    EXPECT_EQ(replay({"a", "b"}, "").status, 2);
}

TEST(Replay, AnEmptyScriptEndsAtTheFirstWait) {
    const ReplayRun run = replay({"-"}, "");
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.output.empty());
}

}  // namespace
}  // namespace ww
