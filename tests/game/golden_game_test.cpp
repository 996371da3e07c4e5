// Whole games from the title to either end: each scenario folder holds a script of keys and a
// clock list, and the frames of the game they play as reviewed once. The replay plays each
// scenario again and every frame must come out as its golden file.
//
// A golden file that is missing is written and the test fails, so that it gets reviewed; a frame
// that differs is written beside its golden file as NNNN.actual.txt or NNNN.actual.png.
// scripts/update-goldens rewrites them all, for a change of behaviour that has been reviewed.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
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
using testing::readFile;
using testing::writeFile;

std::vector<std::string> scenarioNames() {
    std::vector<std::string> names;
    std::istringstream list(WARENWETTE_SCENARIOS);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    return names;
}

// golden/0005.txt -> golden/0005.actual.txt
fs::path actualBeside(const fs::path& golden) {
    fs::path actual = golden;
    actual.replace_extension(".actual" + golden.extension().string());
    return actual;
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

// Compares what the game wrote with the golden files of a scenario: writes a golden file that
// is missing, and the actual one beside it when they differ.
class GoldenFiles {
  public:
    explicit GoldenFiles(fs::path folder) : folder_(std::move(folder)) {}

    void compareText(const std::string& name, const std::string& actual) {
        const fs::path golden = folder_ / name;
        if (!settle(golden, [&] { writeFile(golden, actual); }))
            return;
        const std::string expected = readFile(golden);
        if (expected == actual)
            return;
        writeFile(actualBeside(golden), actual);
        ADD_FAILURE() << golden.string() << " differs at " << firstDifference(expected, actual)
                      << "\nthe game's frame is in " << actualBeside(golden).string();
    }

    void comparePicture(const std::string& name, const fs::path& actual) {
        const fs::path golden = folder_ / name;
        if (!settle(golden, [&] { fs::copy_file(actual, golden); }))
            return;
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
        fs::copy_file(actual, actualBeside(golden), fs::copy_options::overwrite_existing);
        ADD_FAILURE() << golden.string() << " differs at "
                      << firstDifference(goldenPixels, goldenWidth, actualPixels, actualWidth)
                      << "\nthe game's picture is in " << actualBeside(golden).string();
    }

    // Golden frames that the game no longer shows.
    void expectNoOthers(const std::set<std::string>& shown) const {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            const bool frame = name.find(".actual.") == std::string::npos &&
                               (entry.path().extension() == ".png" ||
                                (entry.path().extension() == ".txt" && name != "script.txt"));
            if (frame && !shown.count(name))
                ADD_FAILURE() << entry.path().string()
                              << " is a golden frame that the game no longer shows";
        }
    }

  private:
    // A missing golden file is written and fails the test; an old actual file goes.
    template <typename Write>
    bool settle(const fs::path& golden, Write write) {
        fs::remove(actualBeside(golden));
        if (fs::exists(golden))
            return true;
        write();
        ADD_FAILURE() << "wrote the missing golden file " << golden.string()
                      << ": review it, then commit it";
        return false;
    }

    fs::path folder_;
};

class GoldenGame : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenGame, ShowsItsGoldenFrames) {
    const fs::path folder = fs::path(WARENWETTE_SCENARIOS_DIR) / GetParam();
    ASSERT_TRUE(fs::exists(folder / "script.txt")) << folder.string();
    std::string clock = readFile(folder / "clock");
    clock.erase(clock.find_last_not_of("\n") + 1);
    const testing::ScratchFolder frames("golden-" + GetParam());

    std::istringstream noInput;
    std::ostringstream listing, errors;
    const int status = runReplay(
        {"--clock", clock, "--frames", frames.path().string(), (folder / "script.txt").string()},
        noInput, listing, errors);

    GoldenFiles golden(folder);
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

INSTANTIATE_TEST_SUITE_P(Scenarios, GoldenGame, ::testing::ValuesIn(scenarioNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace ww
