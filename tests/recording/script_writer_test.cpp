/*
 * Checks the writing of scripts against their reading: keys, clock readings, pauses and prize
 * lines become text, and parseScript has to take that text back. ScriptWriter puts the same pieces
 * out in the order they come in, through a callback or into a file. For a file, create only finds
 * out whether it can be written; start, or else the first piece, empties or creates it. The file
 * tests count on a Linux system, with its /dev/full and its error texts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "recording/script.h"
#include "recording/script_writer.h"
#include "tests/support/files.h"

namespace ww {
namespace {

using std::chrono::milliseconds;

// A key is written as its character where that reads back as the same key, else by name, else as
// {#n}. Code 21 shows why the kind of key matters: typed it is "§", as a chord {Ctrl+U}.
TEST(ScriptText, WritesEveryKindOfKeyAsTheScriptReadsIt) {
    const std::pair<Key, std::string> cases[] = {
        {characterKey('a'), "a"},
        {typedCharacter('7'), "7"},
        {characterKey('{'), "{{"},
        {characterKey('}'), "}"},
        {characterKey(0x84), "\xc3\xa4"},     // ä
        {characterKey(0xE1), "\xc3\x9f"},     // ß
        {typedCharacter(21), "\xc2\xa7"},     // § typed
        {typedCharacter(20), "\xc2\xb6"},     // ¶ typed
        {characterKey(127), "\xe2\x8c\x82"},  // ⌂
        {characterKey(255), "\xc2\xa0"},      // the last code
        {ctrlKey('U'), "{Ctrl+U}"},           // the chord with §'s code
        {ctrlKey('C'), "{Ctrl+C}"},
        {characterKey(keyCode::enter), "\n"},
        {characterKey(keyCode::backspace), "{Backspace}"},
        {characterKey(keyCode::tab), "{Tab}"},
        {characterKey(keyCode::ctrlEnter), "{Ctrl+Enter}"},
        {characterKey(keyCode::escape), "{Esc}"},
        {characterKey(28), "{#28}"},
        {extendedKey(scan::del), "{Del}"},
        {extendedKey(scan::ctrlEnd), "{Ctrl+End}"},
        {extendedKey(scan::f12), "{F12}"},
        {extendedKey(altLetterScan('Q')), "{Alt+Q}"},
        {ctrlBreakKey, "{Ctrl+Break}"},
        {extendedKey(scan::shiftTab), "{Up}"},  // no name: a key the game treats alike
    };
    std::string script;
    std::vector<Key> written;
    for (const auto& [key, text] : cases) {
        EXPECT_EQ(keyScriptText(key), text) << int(key.code) << "/" << int(key.scan);
        // Joining the texts also shows that neighbours don't run together: "{{" followed by "}"
        // must still read as two keys.
        script += text;
        // Shift+Tab is written as {Up} and so comes back as Up, the one key here that doesn't
        // return as itself.
        written.push_back(key == extendedKey(scan::shiftTab) ? extendedKey(scan::up) : key);
    }
    std::vector<Key> read;
    ScriptError error;
    ASSERT_TRUE(parseScript(script, read, error))
        << error.line << ":" << error.column << " " << error.message;
    EXPECT_EQ(read, written);
}

// Zeros at the end are dropped but not those in the middle: 4320020 gives 43200.2, 4320003 gives
// 43200.03. Pauses are rounded to the nearest hundredth, so 5 ms become 0.01 while 4 ms become
// nothing, and then no form is written at all.
TEST(ScriptText, WritesClockReadingsAndPausesInSeconds) {
    EXPECT_EQ(clockScriptText(4320025), "{Clock 43200.25}");
    EXPECT_EQ(clockScriptText(4320020), "{Clock 43200.2}");
    EXPECT_EQ(clockScriptText(4320003), "{Clock 43200.03}");
    EXPECT_EQ(clockScriptText(0), "{Clock 0}");
    EXPECT_EQ(clockScriptText(8639999), "{Clock 86399.99}");
    EXPECT_EQ(pauseScriptText(milliseconds(1500)), "{Pause 1.5}");
    EXPECT_EQ(pauseScriptText(milliseconds(1234)), "{Pause 1.23}");
    EXPECT_EQ(pauseScriptText(milliseconds(5)), "{Pause 0.01}");
    EXPECT_EQ(pauseScriptText(milliseconds(4)), "");
    EXPECT_EQ(pauseScriptText(milliseconds(0)), "");
}

// A pause is kept with the index of the key it comes before, and pauses before the same key are
// added up: 0.5 and 0.25 give 750 ms before key 1. A {Pause 0} in the text still makes an entry.
// Clock readings are kept in order only, without a key index.
TEST(ScriptForms, ClockReadingsAndPausesAreReadWhereTheyStand) {
    Script script;
    ScriptError error;
    ASSERT_TRUE(parseScript(
        "{Clock 43200.25}{Pause 2}2{Pause 0.5}{Pause 0.25}\n{Clock 0}{Pause 0}x", script, error))
        << error.message;
    EXPECT_EQ(script.keys, (std::vector<Key>{characterKey('2'), characterKey(keyCode::enter),
                                             characterKey('x')}));
    EXPECT_EQ(script.clock, (std::vector<int>{4320025, 0}));
    EXPECT_EQ(script.pauses,
              (std::vector<KeyPause>{
                  {0, milliseconds(2000)}, {1, milliseconds(750)}, {2, milliseconds(0)}}));
}

TEST(ScriptForms, PrizeLinesAreKeptWithThePlaceOfTheirText) {
    Script script;
    ScriptError error;
    // A '}' typed right after the list is a key of its own.
    ASSERT_TRUE(parseScript(prizeScriptText("Butter;2") + prizeScriptText("A}b {c}\\;3") +
                                "}\n{Prize \"K; 5\";6}{Prize }",
                            script, error))
        << error.message;
    // Inside the form just '}' and '\' need a backslash; an opening brace stands as it is.
    EXPECT_EQ(prizeScriptText("A}b {c}\\;3"), "{Prize A\\}b {c\\}\\\\;3}");
    // Line breaks stand between the prize lines, not after each one: the empty {Prize } is the
    // fourth line, after the third break.
    EXPECT_EQ(script.prizeText, "Butter;2\nA}b {c}\\;3\n\"K; 5\";6\n");
    // Places are line and column of the text behind "{Prize ", which is seven characters long. The
    // first text starts at column 8, its form ends at 16, and so the second starts at 17 + 7 = 24.
    EXPECT_EQ(script.prizeOrigins,
              (std::vector<std::pair<int, int>>{{1, 8}, {1, 24}, {2, 8}, {2, 24}}));
    EXPECT_EQ(script.keys, (std::vector<Key>{characterKey('}'), characterKey(keyCode::enter)}));
    // "{{" is a typed brace, so no form begins here. The same Script is used again to show that a
    // new parse drops the prize text of the last one.
    EXPECT_TRUE(parseScript("{{Prize x}", script, error));
    EXPECT_EQ(script.prizeText, "");
}

TEST(ScriptForms, APrizeLineTooLongOrUnclosedIsRefused) {
    Script script;
    ScriptError error;
    EXPECT_FALSE(parseScript("\n{Prize " + std::string(300, 'x') + ";1}", script, error));
    EXPECT_EQ(error.line, 2);
    EXPECT_EQ(error.message, "{Prize ...} is longer than 256 bytes");
    // The backslash makes this brace part of the text, so nothing closes the form.
    EXPECT_FALSE(parseScript("{Prize a\\}", script, error));
    EXPECT_EQ(error.message, "'{' without its closing '}'");
    EXPECT_FALSE(parseScript("x{Prize a\\b;1}", script, error));
    // Column 2 is the opening brace of the form, not the backslash that is wrong.
    EXPECT_EQ(error.column, 2);
    EXPECT_EQ(error.message, "in {Prize ...} a '\\' stands only before '}' or '\\'");
    EXPECT_FALSE(parseScript("{Prize a\n;1}", script, error));
    EXPECT_EQ(error.message, "'{' without its closing '}'");
}

// Unlike a clock reading, a pause may last longer than a day; its bound is longestPause, a
// thousand million seconds. Longer ones are cut to it, since the reader would refuse the number.
// milliseconds::max() leaves no room to add anything for rounding, so it also guards against an
// overflow.
TEST(ScriptForms, APauseOfAnyLengthReadsBackAsWritten) {
    struct Case {
        milliseconds pause;
        std::string text;
        milliseconds read;
    };
    const Case cases[] = {
        {milliseconds(0), "", milliseconds(0)},
        {milliseconds(86'399'990), "{Pause 86399.99}", milliseconds(86'399'990)},
        {milliseconds(86'400'000), "{Pause 86400}", milliseconds(86'400'000)},
        {milliseconds(1'000'000'000), "{Pause 1000000}", milliseconds(1'000'000'000)},
        {longestPause, "{Pause 1000000000}", longestPause},
        // Longer than a script holds: the longest it holds.
        {longestPause + milliseconds(10), "{Pause 1000000000}", longestPause},
        {milliseconds::max(), "{Pause 1000000000}", longestPause},
    };
    for (const Case& c : cases) {
        std::string written;
        // The callback holds a reference to written, which therefore has to outlive the writer.
        ScriptWriter writer([&written](const std::string& text) { written += text; });
        writer.keyRead(characterKey('2'), c.pause);
        EXPECT_EQ(written, c.text + "2");
        Script script;
        ScriptError error;
        ASSERT_TRUE(parseScript(written, script, error)) << written << ": " << error.message;
        EXPECT_EQ(script.keys, std::vector<Key>{characterKey('2')});
        milliseconds read(0);
        // The lengths are added up so that the test doesn't depend on how many entries the pause
        // takes, including none for 0.
        for (const KeyPause& pause : script.pauses) {
            EXPECT_EQ(pause.keyIndex, 0u);
            read += pause.length;
        }
        EXPECT_EQ(read, c.read) << written;
    }
}

// 999999999 and 2 seconds already pass the bound by one. The sum stays at the longest pause, and
// the third pause doesn't move it, though each of the three is allowed by itself.
TEST(ScriptForms, PausesBeforeOneKeyAddUpToTheLongest) {
    Script script;
    ScriptError error;
    ASSERT_TRUE(parseScript("{Pause 999999999}{Pause 2}{Pause 1000000000}x", script, error))
        << error.message;
    EXPECT_EQ(script.pauses, (std::vector<KeyPause>{{0, longestPause}}));
}

// {Clock} and {Pause} without a blank and a value count as unknown names, not as bad numbers.
// {Clock 1,2} fails because the form takes a single reading, unlike the list for --clock.
TEST(ScriptForms, AWrongReadingOrPauseIsNamedWithItsPlace) {
    const std::pair<std::string, std::string> cases[] = {
        {"ab{Clock 86400}",
         "1:3: {Clock 86400}: not a number of seconds in [0, 86400) with at most two decimals"},
        {"{Clock 1,2}",
         "1:1: {Clock 1,2}: not a number of seconds in [0, 86400) with at most two decimals"},
        {"\n{Pause -1}",
         "2:1: {Pause -1}: not a number of seconds from 0 to 1000000000 with at most two decimals"},
        {"{Pause 0.001}",
         "1:1: {Pause 0.001}: not a number of seconds from 0 to 1000000000 with at most two "
         "decimals"},
        {"{Pause 1000000000.01}",
         "1:1: {Pause 1000000000.01}: not a number of seconds from 0 to 1000000000 with at most "
         "two decimals"},
        {"{Clock}", "1:1: unknown key {Clock}"},
        {"{Pause}", "1:1: unknown key {Pause}"},
        {"{Clock 5", "1:1: '{' without its closing '}'"},
    };
    for (const auto& [text, message] : cases) {
        Script script;
        ScriptError error;
        EXPECT_FALSE(parseScript(text, script, error)) << text;
        EXPECT_EQ(
            std::to_string(error.line) + ":" + std::to_string(error.column) + ": " + error.message,
            message);
    }
}

// The reason holds the path and the system's own error text, so a missing folder is named before
// the game starts.
TEST(ScriptWriter, ReportsAFileItCannotCreate) {
    std::string whyNot;
    EXPECT_EQ(ScriptWriter::create("/nonexistent-folder/game.txt", whyNot), nullptr);
    EXPECT_EQ(
        whyNot,
        "cannot create the recording /nonexistent-folder/game.txt: No such file or directory");
}

TEST(ScriptWriter, EveryPieceIsInTheFileAsSoonAsItIsRead) {
    const testing::ScratchFolder folder("recording-test");
    const auto path = folder.path() / "recording.txt";
    std::string whyNot;
    auto writer = ScriptWriter::create(path.string(), whyNot);
    ASSERT_NE(writer, nullptr) << whyNot;
    writer->clockRead(4320000);
    // The writer is still open here, so the piece must have left its buffers already. A game that
    // breaks off keeps everything written up to then.
    EXPECT_EQ(testing::readFile(path), "{Clock 43200}");
    writer->keyRead(characterKey('2'), milliseconds(2000));
    writer->keyRead(characterKey(keyCode::enter), milliseconds(0));
    // The pause goes before the key it delayed, a pause of 0 leaves no trace, and Enter is a plain
    // line break.
    EXPECT_EQ(testing::readFile(path), "{Clock 43200}{Pause 2}2\n");
}

TEST(ScriptWriter, AFileIsEmptiedOrCreatedOnlyWhenTheGameStarts) {
    const testing::ScratchFolder folder("recording-start");
    const auto kept = folder.path() / "kept.txt", made = folder.path() / "made.txt";
    testing::writeFile(kept, "keep");
    std::string whyNot;
    auto overKept = ScriptWriter::create(kept.string(), whyNot);
    auto intoNew = ScriptWriter::create(made.string(), whyNot);
    ASSERT_NE(overKept, nullptr) << whyNot;
    ASSERT_NE(intoNew, nullptr) << whyNot;
    // Destroying a writer that was never started must not touch the file: the old text stays, and
    // the new file isn't even created.
    overKept.reset();  // a game that never started
    EXPECT_EQ(testing::readFile(kept), "keep");
    EXPECT_FALSE(std::filesystem::exists(made));

    overKept = ScriptWriter::create(kept.string(), whyNot);
    ASSERT_TRUE(overKept->start(whyNot)) << whyNot;
    ASSERT_TRUE(intoNew->start(whyNot)) << whyNot;
    // start alone empties the one file and creates the other, before any key has been read.
    EXPECT_EQ(testing::readFile(kept), "");
    EXPECT_EQ(testing::readFile(made), "");
    overKept->keyRead(characterKey('2'), milliseconds(0));
    EXPECT_EQ(testing::readFile(kept), "2");
}

TEST(ScriptWriter, TheFirstPieceStartsAFileNotStartedYet) {
    const testing::ScratchFolder folder("recording-first-piece");
    const auto path = folder.path() / "recording.txt";
    // The old text is longer than the new piece, so writing over it without emptying the file
    // would leave its tail visible.
    testing::writeFile(path, "an older and longer recording");
    std::string whyNot;
    auto writer = ScriptWriter::create(path.string(), whyNot);
    ASSERT_NE(writer, nullptr) << whyNot;
    writer->clockRead(4320000);
    EXPECT_EQ(testing::readFile(path), "{Clock 43200}");
}

TEST(ScriptWriter, AFolderIsNoRecording) {
    const testing::ScratchFolder folder("recording-folder");
    std::string whyNot;
    // A folder is refused by create already, not only when the first piece is written.
    EXPECT_EQ(ScriptWriter::create(folder.path().string(), whyNot), nullptr);
    EXPECT_EQ(whyNot, "cannot create the recording " + folder.path().string() + ": Is a directory");
}

// /dev/full can be opened but refuses each write for lack of space, so create succeeds and the
// failure shows at the first key. It comes as an exception because keyRead is given no string for
// a reason, as create and start are.
TEST(ScriptWriter, AFullDiskEndsTheGameWithTheReason) {
    std::string whyNot;
    auto writer = ScriptWriter::create("/dev/full", whyNot);
    ASSERT_NE(writer, nullptr) << whyNot;
    EXPECT_THROW(writer->keyRead(characterKey('j'), milliseconds(0)), std::runtime_error);
}

}  // namespace
}  // namespace ww
