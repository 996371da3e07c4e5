/*
 * Checks line entry at two levels. The table and effect tests feed keys straight to applyKey on a
 * bare EditedLine and compare its text, edit position and KeyEffect. The fixture tests run
 * inputLine, waitForKey and readKey on a platform with queued keys, then read the result from the
 * target variable, the text grid, the beep count or the views handed to onPresent. There start
 * comes first, because it makes a new platform and a fresh screen; locate, pauseAfter and
 * onPresent would otherwise act on the old ones.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "runtime/line_editor.h"
#include "tests/runtime/runtime_fixture.h"

namespace ww {
namespace {

using testing::textRow;
using testing::trimmedRow;
using testing::typed;

// Ctrl with a letter stands for a control code: the table expects ctrl('A') to be typed as byte 1
// and ctrl('Z') as byte 26.
constexpr Key ctrl(char letter) {
    return ctrlKey(letter);
}
constexpr Key ext(std::uint8_t scanCode) {
    return extendedKey(scanCode);
}
// Made with characterKey, these act as editing keys. The same codes made with typedCharacter are
// text: characterKey(8) deletes a character, typedCharacter(8) adds the byte 8 to the line.
const Key enter = characterKey(keyCode::enter), backspace = characterKey(keyCode::backspace),
          tab = characterKey(keyCode::tab), escape = characterKey(keyCode::escape);

// One run of keys on an empty line and the state it must leave. The position counts from 0, so 3
// in "abc" is behind the last character. The expected line is a C string and ends at its first
// zero byte, so a case cannot expect a zero character in the text.
struct EditCase {
    const char* name;
    std::vector<Key> keys;
    const char* line;
    std::size_t position;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EditCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

class EditingKeys : public ::testing::TestWithParam<EditCase> {};

// The effects that applyKey returns are not looked at here; a refused or silent key shows only in
// a line and position that stay as they were.
TEST_P(EditingKeys, GiveTheLine) {
    EditedLine line;
    for (Key key : GetParam().keys)
        applyKey(line, key);
    EXPECT_EQ(line.text, GetParam().line);
    EXPECT_EQ(line.position, GetParam().position);
}

// A line starts in overwrite mode: "abc", Home, X gives "Xbc", and only after Ins or Ctrl+R does
// it give "Xabc". Tab types blanks up to the next multiple of eight: from 3 it adds five, and from
// 0 over "abcdefghij" it replaces eight characters and leaves "ij". Word moves stop at the start
// of a word: in "one, two" Ctrl+B goes from 8 to 5 and then to 0, and in "one  two" Ctrl+Right
// skips both blanks from 0 to 5.
INSTANTIATE_TEST_SUITE_P(
    Table, EditingKeys,
    ::testing::Values(
        EditCase{"Typing", typed("abc"), "abc", 3},
        EditCase{"OverwriteReplaces", typed("abc") + std::vector{ext(scan::home)} + typed("X"),
                 "Xbc", 1},
        EditCase{"InsertInserts",
                 typed("abc") + std::vector{ext(scan::home), ext(scan::insert)} + typed("X"),
                 "Xabc", 1},
        EditCase{"CtrlRTogglesInsert",
                 typed("abc") + std::vector{ctrl('K'), ctrl('R')} + typed("X"), "Xabc", 1},
        EditCase{"InsTwiceOverwritesAgain",
                 typed("abc") + std::vector{ext(scan::home), ext(scan::insert), ext(scan::insert)} +
                     typed("X"),
                 "Xbc", 1},
        EditCase{"CtrlRTwiceOverwritesAgain",
                 typed("abc") + std::vector{ctrl('K'), ctrl('R'), ctrl('R')} + typed("X"), "Xbc",
                 1},
        EditCase{"HomeEndsInsertMode",
                 typed("abc") + std::vector{ext(scan::insert), ext(scan::home)} + typed("X"), "Xbc",
                 1},
        EditCase{"BackspaceDeletesBefore", typed("abc") + std::vector{backspace}, "ab", 2},
        EditCase{"BackspaceAtStartDeletesUnder",
                 typed("abc") + std::vector{ext(scan::home), backspace}, "bc", 0},
        EditCase{"DelDeletesAt", typed("abc") + std::vector{ext(scan::left), ext(scan::del)}, "ab",
                 2},
        EditCase{"DelAtEndDoesNothing", typed("abc") + std::vector{ext(scan::del)}, "abc", 3},
        EditCase{"LeftAtStartStays", std::vector{ext(scan::left)}, "", 0},
        EditCase{"RightAtEndTypesABlank", typed("ab") + std::vector{ext(scan::right)}, "ab ", 3},
        EditCase{"RightMoves", typed("ab") + std::vector{ext(scan::home), ext(scan::right)}, "ab",
                 1},
        EditCase{"EndAndCtrlN", typed("ab") + std::vector{ctrl('K'), ctrl('N')}, "ab", 2},
        EditCase{"CtrlLeftToPreviousWord", typed("one two") + std::vector{ext(scan::ctrlLeft)},
                 "one two", 4},
        EditCase{"CtrlLeftTakesDigitsAsPartOfAWord",
                 typed("a 12") + std::vector{ext(scan::ctrlLeft)}, "a 12", 2},
        EditCase{"CtrlBTwice", typed("one, two") + std::vector{ctrl('B'), ctrl('B')}, "one, two",
                 0},
        EditCase{"CtrlRightToNextWord",
                 typed("one  two") + std::vector{ext(scan::home), ext(scan::ctrlRight)}, "one  two",
                 5},
        EditCase{"CtrlFAtLastWordGoesToEnd", typed("one") + std::vector{ext(scan::home), ctrl('F')},
                 "one", 3},
        EditCase{"CtrlEndDeletesToEnd",
                 typed("abcd") + std::vector{ext(scan::left), ext(scan::left), ext(scan::ctrlEnd)},
                 "ab", 2},
        EditCase{"CtrlEDeletesToEnd", typed("abcd") + std::vector{ctrl('K'), ctrl('E')}, "", 0},
        EditCase{"EscClears", typed("abc") + std::vector{escape}, "", 0},
        EditCase{"CtrlUClears", typed("abc") + std::vector{ctrl('U')}, "", 0},
        EditCase{"TabToMultipleOfEight", typed("abc") + std::vector{tab}, "abc     ", 8},
        EditCase{"TabFromZero", std::vector{tab}, "        ", 8},
        EditCase{"TabOverwrites", typed("abcdefghij") + std::vector{ext(scan::home), tab},
                 "        ij", 8},
        EditCase{"ControlCodesWithoutMeaningAreTyped",
                 std::vector{ctrl('A'), ctrl('Z'), characterKey(28)}, "\x01\x1A\x1C", 3},
        EditCase{
            "TypedGlyphsAreNeverEditingKeys",
            typed("ab") + std::vector{typedCharacter(21), typedCharacter(20), typedCharacter(13),
                                      typedCharacter(27), typedCharacter(8), typedCharacter(9),
                                      typedCharacter(3), typedCharacter(10)},
            "ab\x15\x14\x0D\x1B\x08\x09\x03\x0A", 10},
        EditCase{"CtrlUClearsATypedSectionSign",
                 typed("a") + std::vector{typedCharacter(21), ctrl('U')}, "", 0},
        EditCase{"RefusedKeysChangeNothing",
                 typed("ab") + std::vector{ext(scan::up), ext(scan::down), ext(scan::pageUp),
                                           ext(scan::pageDown), ext(altLetterScan('X')), ctrl('L'),
                                           ctrl('G')},
                 "ab", 2},
        EditCase{"SilentKeysChangeNothing",
                 typed("ab") + std::vector{ext(scan::f1), ext(scan::f10), ext(scan::f11),
                                           ext(scan::f12), characterKey(10)},
                 "ab", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// One line serves for all keys, since the effect of each is judged by itself and not by what came
// before; even a finished line still answers the next key.
TEST(EditingKeyEffects, TellFinishRefuseInterruptAndSilence) {
    EditedLine line;
    EXPECT_EQ(applyKey(line, enter), KeyEffect::finished);
    EXPECT_EQ(applyKey(line, characterKey(3)), KeyEffect::interrupted);
    EXPECT_EQ(applyKey(line, ctrlBreakKey), KeyEffect::interrupted);
    EXPECT_EQ(applyKey(line, ext(scan::up)), KeyEffect::refused);
    // The scan code is widened to int for the message, because a std::uint8_t would be streamed as
    // a character and not as a number.
    for (const std::uint8_t silent : {scan::f1, scan::f5, scan::f10, scan::f11, scan::f12})
        EXPECT_EQ(applyKey(line, ext(silent)), KeyEffect::ignored) << int{silent};
    EXPECT_EQ(applyKey(line, characterKey(keyCode::ctrlEnter)), KeyEffect::ignored);
}

TEST(EditingKeyEffects, The256thCharacterIsRefused) {
    EditedLine line;
    // ASSERT ends the test at the first key that is not taken, as the checks at the limit mean
    // nothing unless the line holds exactly 255 characters.
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(applyKey(line, characterKey('a')), KeyEffect::edited);
    EXPECT_EQ(applyKey(line, characterKey('b')), KeyEffect::refused);
    // Right at the end of a line types a blank, so in a full line it is refused just like a
    // letter.
    EXPECT_EQ(applyKey(line, ext(scan::right)), KeyEffect::refused);
    EXPECT_EQ(line.text, std::string(255, 'a'));
}

// The member template enter hides the Key constant of the same name inside these tests, which is
// why they end a line with "\r" in typed text.
class LineEntryTest : public testing::RuntimeTest {
  protected:
    // A line entry with this prompt at row, column that gets these keys: what it reads.
    template <typename Target>
    Target enter(std::vector<Key> keys, int row, int column, std::string_view prompt = "") {
        // This replaces the platform and clears the screen, so it must come before locate. A test
        // that calls enter twice sees only the second entry on the screen afterwards.
        start(std::move(keys));
        locate(row, column);
        // Value-initialised, so the result is 0 or an empty string and not an indeterminate value
        // if the read stores nothing.
        Target target{};
        inputLine(prompt, target);
        return target;
    }
};

// Enter on row 24 scrolls the rows up by one, so the answered prompt is read back from row 23
// while the cursor stays on row 24.
TEST_F(LineEntryTest, CountPromptOnRow24ScrollsAfterEnter) {
    const Integer16 count = enter<Integer16>(typed("3\r"), 24, 1, "ANZAHL DER MITSPIELER (1-4)");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(trimmedRow(23), "ANZAHL DER MITSPIELER (1-4)? 3");
    EXPECT_EQ(screen().cursorRow, 24);
    EXPECT_EQ(screen().cursorColumn, 1);
}

// "drei" is no number and 40000 is above 32767, the largest Integer16. The first failure takes
// three rows: the entry on 5, a blank row 6 and the request on 7. The second takes four, 8 to 11,
// because the overflow message stands before the request. The prompt is then printed anew on row
// 12.
TEST_F(LineEntryTest, WrongInputIsAnsweredAndAskedAgain) {
    const Integer16 count = enter<Integer16>(typed("drei\r40000\r2\r"), 5, 1, "N");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(trimmedRow(5), "N? drei");
    EXPECT_EQ(trimmedRow(6), "");
    EXPECT_EQ(trimmedRow(7), "Korrigieren Sie die Eingabe");
    EXPECT_EQ(trimmedRow(8), "N? 40000");
    EXPECT_EQ(trimmedRow(9), "");
    // The literal is split because a hex escape runs on over every hex digit that follows: the b
    // and e of the next word would become part of it.
    EXPECT_EQ(trimmedRow(10),
              "\x9A"
              "berlauf");
    EXPECT_EQ(trimmedRow(11), "Korrigieren Sie die Eingabe");
    EXPECT_EQ(trimmedRow(12), "N? 2");
}

// The prompt fills columns 1 to 39 and the question mark column 40, so the blank behind it opens
// row 4 and the name starts there in column 2.
TEST_F(LineEntryTest, PromptEndingInColumn39PutsTheBlankOnTheNextRow) {
    const ByteString name = enter<ByteString>(typed("Kiwi\r"), 3, 1, std::string(39, 'p'));
    EXPECT_EQ(name, "Kiwi");
    // Index 39 of the row text is column 40, its last cell.
    EXPECT_EQ(textRow(3).substr(39), "?");
    EXPECT_EQ(trimmedRow(4), " Kiwi");
}

// "? " and 38 letters fill the first row, and the other 12 run on to the next. That wrap scrolls
// once and Enter scrolls again, so the row begun on 24 ends on 22 and its rest on 23.
TEST_F(LineEntryTest, ALongLineRunsOnAndScrollsFromRow24) {
    const ByteString name = enter<ByteString>(typed(std::string(50, 'n') + "\r"), 24, 1);
    EXPECT_EQ(name, std::string(50, 'n'));
    EXPECT_EQ(textRow(22), "? " + std::string(38, 'n'));
    EXPECT_EQ(trimmedRow(23), std::string(12, 'n'));
    EXPECT_EQ(screen().cursorRow, 24);
}

// The scroll moved every character typed so far: an edit of the first finds it on its new row.
TEST_F(LineEntryTest, AnEditAfterTheLineScrolledIsDrawnWhereItsCharacterMoved) {
    // The wrap has moved the prompt from row 24 to 23 by the time Home is taken, so X has to be
    // drawn on row 23, column 3. Enter then scrolls it to row 22.
    const ByteString name = enter<ByteString>(
        typed(std::string(50, 'n')) + std::vector{ext(scan::home)} + typed("X\r"), 24, 1);
    EXPECT_EQ(name, "X" + std::string(49, 'n'));
    EXPECT_EQ(textRow(22), "? X" + std::string(37, 'n'));
    EXPECT_EQ(trimmedRow(23), std::string(12, 'n'));
    // Cleared, the line leaves the cursor at its start, which moved up with the scroll.
    EXPECT_EQ(
        enter<ByteString>(typed(std::string(50, 'n')) + std::vector{escape} + typed("\r"), 24, 1),
        "");
    // The cleared line has its cursor on row 23, so Enter only steps down to row 24 and nothing
    // scrolls: the question mark stays on row 23.
    EXPECT_EQ(trimmedRow(23), "?");
    EXPECT_EQ(screen().cursorRow, 24);
}

// The second text is shorter than the first, so cells left unblanked would show as "? xycdef". The
// numeric-looking line covers the same for a single character taken away by Backspace.
TEST_F(LineEntryTest, ShorteningTheLineBlanksWhatItNoLongerCovers) {
    const ByteString text =
        enter<ByteString>(typed("abcdef") + std::vector{escape} + typed("xy\r"), 2, 1);
    EXPECT_EQ(text, "xy");
    EXPECT_EQ(trimmedRow(2), "? xy");
    EXPECT_EQ(enter<ByteString>(typed("1x") + std::vector{backspace} + typed("\r"), 4, 1), "1");
    EXPECT_EQ(trimmedRow(4), "? 1");
}

// Only the 256th letter is refused, which gives the one beep; Enter still ends the full line.
TEST_F(LineEntryTest, The256thKeyBeepsAndTheLineKeeps255) {
    const ByteString text = enter<ByteString>(typed(std::string(256, 'a') + "\r"), 1, 1);
    EXPECT_EQ(text, std::string(255, 'a'));
    EXPECT_EQ(platform().beeps(), 1);
}

TEST_F(LineEntryTest, ATabAtTheLengthLimitShowsTheBlanksThatFit) {
    // From position 250 the tab would go to 256, which takes six blanks, but only five fit below
    // the limit of 255.
    start(typed(std::string(250, 'a')) + std::vector{tab} + typed("\r"));
    // Row 7 is filled before the entry so that a cell the tab failed to blank would still show an
    // O. The 250 letters end in column 12 of that row, since 2 + 250 = 6 * 40 + 12.
    locate(7, 1);
    printText(std::string(40, 'O'), false);
    locate(1, 1);
    ByteString text;
    inputLine("", text);
    EXPECT_EQ(text, std::string(250, 'a'));  // the name loses its trailing blanks
    // "? " and 255 characters end in row 7, column 17; the blanks replace the old text there.
    EXPECT_EQ(textRow(7).substr(0, 17), std::string(12, 'a') + std::string(5, ' '));
    // A tab that fits only in part counts as an edit and not as a refusal, so there is no beep.
    EXPECT_EQ(platform().beeps(), 0);
}

// Home puts the edit position on the K before Enter. Both the value read and the row must keep the
// whole name, not just the part before that position.
TEST_F(LineEntryTest, TypedLineStaysOnScreenWhereverTheEditPositionIs) {
    const ByteString name =
        enter<ByteString>(typed("Kiwi") + std::vector{ext(scan::home)} + typed("\r"), 24, 1);
    EXPECT_EQ(name, "Kiwi");
    EXPECT_EQ(trimmedRow(23), "? Kiwi");
}

// Records the left pixel column of the cell in text column 4 whenever the picture is presented.
class CursorShapeTest : public testing::RuntimeTest {};

// Four pictures are expected: one at the start of the entry, one after each of the two pauses and
// one from closeScreen.
TEST_F(CursorShapeTest, OverwriteInvertsHalfTheCellAndInsertAllOfIt) {
    start(typed("a") + std::vector{ext(scan::insert)} + typed("\r"));
    for (std::size_t typedSoFar = 1; typedSoFar <= 2; ++typedSoFar)
        platform().pauseAfter(typedSoFar);  // each key typed on its own: presented before each
    std::vector<std::vector<int>> cells;
    // Cells are 8 pixels wide, so x = 24 is the left edge of column 4, and y from 0 to 7 is row 1.
    // One pixel column is enough to tell the half block from the whole one.
    platform().onPresent = [&cells](const ScreenView& view, PresentMoment) {
        std::vector<int> cell;
        for (int y = 0; y < 8; ++y)
            cell.push_back(view.picture[pixelIndex(24, y)]);
        cells.push_back(cell);
    };
    ByteString text;
    inputLine("", text);  // "? " fills columns 1 and 2, "a" goes into column 3
    // The last picture comes from closing the screen, so this is called here, while cells still
    // exists and before it is compared, and not left to TearDown.
    closeScreen();
    const std::vector<std::vector<int>> expected{
        std::vector<int>(8, 0),        // the cursor is still in column 3
        {0, 0, 0, 0, 15, 15, 15, 15},  // overwrite: the lower half
        std::vector<int>(8, 15),       // insert: the whole cell
        std::vector<int>(8, 0),        // the end: the cursor is gone
    };
    EXPECT_EQ(cells, expected);
}

// Three pauses and the start of the entry give four views with a cursor. The last two stand in the
// same column and differ only in the insert flag.
TEST_F(CursorShapeTest, TheEditCursorIsPartOfTheViewWhileEditing) {
    start(typed("ab") + std::vector{ext(scan::insert)} + typed("\r"));
    for (std::size_t typedSoFar = 1; typedSoFar <= 3; ++typedSoFar)
        platform().pauseAfter(typedSoFar);
    std::vector<std::optional<EditCursor>> cursors;
    platform().onPresent = [&cursors](const ScreenView& view, PresentMoment moment) {
        // The picture at the end belongs to no entry, so it is left out; the checks below
        // dereference each stored cursor.
        if (moment != PresentMoment::end)
            cursors.push_back(view.editCursor);
    };
    locate(24, 39);
    ByteString text;
    inputLine("", text);
    closeScreen();
    // ASSERT and not EXPECT, because the lines below index up to cursors[3].
    ASSERT_EQ(cursors.size(), 4u);
    EXPECT_EQ(cursors[0]->row, 24);  // "? " fills columns 39 and 40: pending wrap
    EXPECT_EQ(cursors[0]->column, 40);
    EXPECT_EQ(cursors[1]->row, 24);  // "a" scrolled the row up and stands in column 1
    EXPECT_EQ(cursors[1]->column, 2);
    EXPECT_FALSE(cursors[2]->insert);
    EXPECT_TRUE(cursors[3]->insert);
    EXPECT_EQ(cursors[3]->column, 3);
}

// A backend that offers the line as text (the page's text field) gets the line and its edit
// position at every read that waits, and nothing once the entry is over.
TEST_F(CursorShapeTest, TheEditedLineAndPositionArePartOfTheView) {
    // Eight keys with a pause after each of the first seven: the start and the pauses give eight
    // views of the line, and closeScreen adds the ninth.
    start(typed("abc") + std::vector{ext(scan::home), backspace, escape} + typed("x\r"));
    for (std::size_t typedSoFar = 1; typedSoFar <= 7; ++typedSoFar)
        platform().pauseAfter(typedSoFar);
    std::vector<std::pair<std::string, std::size_t>> lines;
    platform().onPresent = [&lines](const ScreenView& view, PresentMoment) {
        // The word "none" keeps a view without an entry apart from an entry whose line is empty,
        // which is stored as "" at 0.
        if (view.editedText)
            lines.emplace_back(view.editedText->line, view.editedText->position);
        else
            lines.emplace_back("none", 0);
    };
    ByteString text;
    inputLine("", text);
    closeScreen();
    // Home moves only the position, from 3 to 0. Backspace at the start then takes the character
    // under the cursor and leaves "bc", and Esc empties the line.
    const std::vector<std::pair<std::string, std::size_t>> expected{
        {"", 0},   {"a", 1}, {"ab", 2}, {"abc", 3},  {"abc", 0},
        {"bc", 0}, {"", 0},  {"x", 1},  {"none", 0},
    };
    EXPECT_EQ(lines, expected);
}
// Home has moved the edit position to the K, yet the stop's text must follow the last letter and
// not overwrite the name.
TEST_F(LineEntryTest, CtrlCStopsTheProgramBehindTheTypedText) {
    // The q is there for the stop's wait for a key. With no key behind the interrupt, the run
    // would end with keysUsedUpStatus, as the next test shows.
    start(typed("Kiwi") + std::vector{ext(scan::home), characterKey(3), characterKey('q')});
    locate(10, 1);
    ByteString name;
    EXPECT_EQ(statusOf([&] { inputLine("", name); }), 0);
    EXPECT_EQ(trimmedRow(10), "? Kiwi*Unterbrochen*");
    EXPECT_EQ(trimmedRow(11),
              "Beliebige Taste zum Fortsetzen dr\x81"
              "cken");
    EXPECT_FALSE(screen().active);
}

TEST_F(LineEntryTest, CtrlBreakStopsTooAndTheStopWaitsForTheNextKey) {
    start(typed("ab") + std::vector{ctrlBreakKey});
    locate(10, 1);
    ByteString name;
    // No key is left behind the break, so the platform's status for used-up keys shows that the
    // stop did ask for another one.
    EXPECT_EQ(statusOf([&] { inputLine("", name); }), HeadlessPlatform::keysUsedUpStatus);
}

// A paste of 100,000 keys into a name, in bursts: the keys queued together are taken without
// presenting the picture for each, and the refusals past 255 characters beep once per burst.
struct BurstCase {
    const char* name;
    std::vector<std::size_t> pausesAfter;  // key counts at which the queue runs dry
    int presents;                          // during the entry: its start and one per pause
    int beeps;
};
void PrintTo(const BurstCase& c, std::ostream* out) {
    *out << c.name;
}

// The parameter comes in through WithParamInterface, because TestWithParam would bring a second
// ::testing::Test base beside that of RuntimeTest.
class PasteIntoAName : public testing::RuntimeTest,
                       public ::testing::WithParamInterface<BurstCase> {};

TEST_P(PasteIntoAName, CostsOneUpdateAndOneBeepPerBurst) {
    constexpr std::size_t pasted = 100'000;
    // The letters repeat only every 26 characters, so a row shifted by a few places shows other
    // letters, which a paste of one repeated letter would hide.
    std::string paste;
    for (std::size_t i = 0; i < pasted; ++i)
        paste += static_cast<char>('a' + i % 26);
    start(typed(paste + "\r"));
    for (std::size_t count : GetParam().pausesAfter)
        platform().pauseAfter(count);
    locate(1, 1);
    int presents = 0;
    platform().onPresent = [&presents](const ScreenView&, PresentMoment) { ++presents; };
    ByteString name;
    inputLine("", name);
    // The screen is still open here, so the count holds only the pictures of the entry and not the
    // one at the end.
    EXPECT_EQ(presents, GetParam().presents);
    EXPECT_EQ(platform().beeps(), GetParam().beeps);
    EXPECT_EQ(name, paste.substr(0, maximumLineLength));
    // The refused keys are taken from the queue too, and so is the Enter behind them; none is left
    // for a later read.
    EXPECT_EQ(platform().keysTaken(), pasted + 1);
    // The line stands on the screen as typed: "? " and 255 characters end in row 7, column 17.
    EXPECT_EQ(textRow(7).substr(0, 17), paste.substr(maximumLineLength - 17, 17));
}

// Refusals begin with key 256. A pause after 50,000 leaves some on both sides, hence two beeps,
// while a pause after 100 leaves them all in the second burst, hence one. With pauses after 100,
// 200 and 60,000 the first two stretches are within the limit and the last two are beyond it: four
// presents and two beeps.
INSTANTIATE_TEST_SUITE_P(Table, PasteIntoAName,
                         ::testing::Values(BurstCase{"OneBurst", {}, 1, 1},
                                           BurstCase{"TwoBurstsBothPastTheLimit", {50'000}, 2, 2},
                                           BurstCase{"AFirstBurstWithinTheLimit", {100}, 2, 1},
                                           BurstCase{"ThreeBursts", {100, 200, 60'000}, 4, 2}),
                         [](const ::testing::TestParamInfo<BurstCase>& info) {
                             // Without these names the cases would be numbered from 0, and a
                             // failing test's name would not tell its burst pattern.
                             return std::string(info.param.name);
                         });

// Neither the upper-case J nor the x ends the wait, so all 20,000 are taken and dropped before the
// final j, with no picture for each.
TEST_F(LineEntryTest, AKeyWaitPresentsOncePerBurstOfOtherKeys) {
    start(typed(std::string(10'000, 'J') + std::string(10'000, 'x') + "j"));
    platform().pauseAfter(10'000);
    int presents = 0;
    platform().onPresent = [&presents](const ScreenView&, PresentMoment) { ++presents; };
    waitForKey("j");
    EXPECT_EQ(presents, 2);  // the wait's start and the pause
    EXPECT_EQ(platform().keysTaken(), 20'001u);
}

TEST_F(LineEntryTest, WaitForKeyTakesOnlyTheLowerCaseJ) {
    start(typed("Jxj") + typed("z"));
    waitForKey("j");
    // The wait takes the j that ends it and nothing behind it, so the z is still there for
    // readKey.
    EXPECT_EQ(platform().keysTaken(), 3u);
    EXPECT_EQ(readKey(), "z");
    // With no key waiting readKey gives an empty string and does not end the run.
    EXPECT_EQ(readKey(), "");
}

// The same two keys end the run during inputLine; a key wait drops them like any other key it was
// not asked for.
TEST_F(LineEntryTest, CtrlCDuringAKeyWaitIsIgnored) {
    start(std::vector{characterKey(3), ctrlBreakKey, ext(scan::f1)} + typed("j"));
    waitForKey("j");
    EXPECT_TRUE(screen().active);
}

TEST_F(LineEntryTest, ReadKeyGivesExtendedKeysAsZeroAndScanCode) {
    start(std::vector{ext(scan::left)});
    // The length is given because a plain C string would end at the leading zero byte and compare
    // as empty. The K is byte 75, the scan code of the left arrow.
    EXPECT_EQ(readKey(), std::string("\0K", 2));
}

}  // namespace
}  // namespace ww
