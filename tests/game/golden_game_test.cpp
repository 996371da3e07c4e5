// Whole games from the title to either end: each scenario folder holds a script of keys and a
// clock list, and the frames of the game they play as reviewed once. The replay plays each
// scenario again and every frame must come out as its golden file.
//
// A frame that differs from its golden file, or has none, is written under the build folder
// (golden-actual/SCENARIO/NNNN.txt and .png) and the test fails naming that path; the source tree
// is never written. scripts/update-goldens copies them into the scenario folders, for a change of
// behaviour that has been reviewed.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/prize_list.h"
#include "recording/script_writer.h"
#include "tests/support/files.h"
#include "tools/replay/png_file.h"
#include "tools/replay/replay.h"

namespace ww {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

std::vector<std::string> scenarioNames() {
    std::vector<std::string> names;
    std::istringstream list(WARENWETTE_SCENARIOS);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    return names;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The characters of a UTF-8 line, each as its bytes.
std::vector<std::string> charactersOf(const std::string& line) {
    std::vector<std::string> characters;
    for (char byte : line) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80 || characters.empty())
            characters.emplace_back();
        characters.back() += byte;
    }
    return characters;
}

// Where two texts first differ: "row R, column C", counted from 1 in characters.
std::string firstDifference(const std::string& golden, const std::string& actual) {
    const std::vector<std::string> goldenLines = linesOf(golden), actualLines = linesOf(actual);
    for (std::size_t row = 0; row < std::max(goldenLines.size(), actualLines.size()); ++row) {
        const std::string goldenLine = row < goldenLines.size() ? goldenLines[row] : "";
        const std::string actualLine = row < actualLines.size() ? actualLines[row] : "";
        if (goldenLine == actualLine)
            continue;
        const auto goldenCharacters = charactersOf(goldenLine);
        const auto actualCharacters = charactersOf(actualLine);
        std::size_t column = 0;
        while (column < goldenCharacters.size() && column < actualCharacters.size() &&
               goldenCharacters[column] == actualCharacters[column])
            ++column;
        return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) +
               ":\n  golden |" + goldenLine + "|\n  actual |" + actualLine + "|";
    }
    return "the line ends";
}

// Where two pictures first differ: "pixel (x, y)", and the two colours.
std::string firstDifference(const std::vector<std::uint8_t>& golden, int goldenWidth,
                            const std::vector<std::uint8_t>& actual, int actualWidth) {
    if (golden.size() != actual.size() || goldenWidth != actualWidth)
        return "the size: " + std::to_string(goldenWidth) + " wide, " +
               std::to_string(golden.size()) + " pixels against " + std::to_string(actualWidth) +
               " wide, " + std::to_string(actual.size());
    for (std::size_t i = 0; i < golden.size(); ++i) {
        if (golden[i] != actual[i]) {
            const auto width = static_cast<std::size_t>(goldenWidth);
            return "pixel (" + std::to_string(i % width) + ", " + std::to_string(i / width) +
                   "): golden colour " + std::to_string(golden[i]) + ", actual colour " +
                   std::to_string(actual[i]);
        }
    }
    return "nothing";
}

// Compares what the game wrote with the golden files of a scenario; writes the game's frame
// into the actual folder when the golden file is missing or differs.
class GoldenFiles {
  public:
    GoldenFiles(fs::path folder, fs::path actualFolder)
        : folder_(std::move(folder)), actual_(std::move(actualFolder)) {
        fs::remove_all(actual_);
    }

    void compareText(const std::string& name, const std::string& actual) {
        const fs::path golden = folder_ / name;
        if (!fs::exists(golden))
            return missing(golden, [&](const fs::path& to) { writeFile(to, actual); });
        const std::string expected = readFile(golden);
        if (expected == actual)
            return;
        writeFile(keep(name), actual);
        ADD_FAILURE() << golden.string() << " differs at " << firstDifference(expected, actual)
                      << "\nthe game's frame is in " << (actual_ / name).string();
    }

    void comparePicture(const std::string& name, const fs::path& actual) {
        const fs::path golden = folder_ / name;
        if (!fs::exists(golden))
            return missing(golden, [&](const fs::path& to) { fs::copy_file(actual, to); });
        if (readFile(golden) == readFile(actual))
            return;
        int goldenWidth = 0, goldenHeight = 0, actualWidth = 0, actualHeight = 0;
        std::vector<std::uint8_t> goldenPixels, actualPixels;
        std::string error;
        ASSERT_TRUE(readIndexedPng(golden.string(), goldenWidth, goldenHeight, goldenPixels, error))
            << error;
        ASSERT_TRUE(readIndexedPng(actual.string(), actualWidth, actualHeight, actualPixels, error))
            << error;
        if (goldenPixels == actualPixels && goldenWidth == actualWidth)
            return;  // the same picture, written another way
        fs::copy_file(actual, keep(name));
        ADD_FAILURE() << golden.string() << " differs at "
                      << firstDifference(goldenPixels, goldenWidth, actualPixels, actualWidth)
                      << "\nthe game's picture is in " << (actual_ / name).string();
    }

    // Golden frames that the game no longer shows.
    void expectNoOthers(const std::set<std::string>& shown) const {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            const bool frame = entry.path().extension() == ".png" ||
                               (entry.path().extension() == ".txt" && name != "script.txt");
            if (frame && !shown.count(name))
                ADD_FAILURE() << entry.path().string()
                              << " is a golden frame that the game no longer shows";
        }
    }

  private:
    // Where the game's version of a frame goes, its folder made.
    fs::path keep(const std::string& name) const {
        fs::create_directories(actual_);
        return actual_ / name;
    }

    template <typename Write>
    void missing(const fs::path& golden, Write write) {
        const fs::path actual = keep(golden.filename().string());
        write(actual);
        ADD_FAILURE() << golden.string() << " is missing; the game's frame is in "
                      << actual.string() << ": review it, then scripts/update-goldens";
    }

    fs::path folder_;
    fs::path actual_;
};

// Plays the scenario's keys, after these prize lines when there are any, and compares every
// frame with the scenario's golden files; the frames that differ go to the actual folder.
void expectGoldenFrames(const std::string& scenario, const std::string& prizeScript,
                        const std::string& actualName) {
    const fs::path folder = fs::path(WARENWETTE_SCENARIOS_DIR) / scenario;
    ASSERT_TRUE(fs::exists(folder / "script.txt")) << folder.string();
    std::string clock = readFile(folder / "clock");
    clock.erase(clock.find_last_not_of("\n") + 1);
    const testing::ScratchFolder frames("golden-" + actualName);

    std::istringstream input(prizeScript + readFile(folder / "script.txt"));
    std::ostringstream listing, errors;
    const int status =
        runReplay({"--clock", clock, "--frames", frames.path().string(),
                   prizeScript.empty() ? (folder / "script.txt").string() : std::string("-")},
                  input, listing, errors);

    GoldenFiles golden(folder, fs::path(WARENWETTE_GOLDEN_ACTUAL_DIR) / actualName);
    golden.compareText("frames.txt",
                       listing.str() + "exit status " + std::to_string(status) + "\n");
    std::set<std::string> shown{"frames.txt", "clock"};
    for (const std::string& line : linesOf(listing.str())) {
        const std::string name = line.substr(0, line.find(' '));
        golden.compareText(name + ".txt", readFile(frames.path() / (name + ".txt")));
        golden.comparePicture(name + ".png", frames.path() / (name + ".png"));
        shown.insert({name + ".txt", name + ".png"});
    }
    golden.expectNoOthers(shown);
    EXPECT_EQ(errors.str(), "");
}

class GoldenGame : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenGame, ShowsItsGoldenFrames) {
    expectGoldenFrames(GetParam(), "", GetParam());
}

// The scenarios that play the game's own prizes.
std::vector<std::string> scenariosWithTheGamesPrizes() {
    std::vector<std::string> names;
    for (const std::string& name : scenarioNames()) {
        if (!readFile(fs::path(WARENWETTE_SCENARIOS_DIR) / name / "script.txt")
                 .starts_with("{Prize "))
            names.push_back(name);
    }
    return names;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, GoldenGame, ::testing::ValuesIn(scenarioNames()), testName);

class GoldenGameWithAList : public ::testing::TestWithParam<std::string> {};

// The game's own prizes written out as a host's file, and played as a recording keeps a list.
TEST_P(GoldenGameWithAList, ShowsTheSameFramesWithTheBuiltInPrizesAsAList) {
    const std::string file =
        readFile(fs::path(WARENWETTE_SCENARIOS_DIR).parent_path() / "built-in-prizes.csv");
    std::vector<Prize> prizes;
    std::vector<std::string> messages;
    ASSERT_TRUE(takePrizeList(file, "built-in-prizes.csv", prizes, messages)) << messages[0];
    ASSERT_EQ(prizes, builtInPrizes());
    std::string prizeScript;
    for (const Prize& prize : prizes)
        prizeScript += prizeScriptText(prizeLineText(prize));
    expectGoldenFrames(GetParam(), prizeScript, GetParam() + "-built-in-list");
}

INSTANTIATE_TEST_SUITE_P(Scenarios, GoldenGameWithAList,
                         ::testing::ValuesIn(scenariosWithTheGamesPrizes()), testName);

}  // namespace
}  // namespace ww
