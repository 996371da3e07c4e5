/*
 * Checks how the text of a script becomes keys, what is said about a wrong script and where, and
 * how lists of clock readings are read. parseScript takes the whole text at once, while readScript
 * pulls it from a ScriptSource in pieces; both have to give the same keys and the same error
 * place. Times are read as decimal seconds and kept as whole hundredths, so no rounding comes in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "recording/clock_list.h"
#include "recording/script.h"

namespace ww {
namespace {

// A failed parse is reported with its message but doesn't stop the test; the caller then compares
// whatever keys were left.
std::vector<Key> keysOf(const std::string& script) {
    std::vector<Key> keys;
    ScriptError error;
    EXPECT_TRUE(parseScript(script, keys, error)) << script << ": " << error.message;
    return keys;
}

// CR LF is one Enter, not two, and a CR as the very last character still gives its Enter although
// no LF follows.
TEST(Script, CharactersAreKeysInCodePage437AndLineBreaksAreEnter) {
    EXPECT_EQ(
        keysOf("aä\nß\r\nx\r"),
        (std::vector<Key>{characterKey('a'), characterKey(132), characterKey(13), characterKey(225),
                          characterKey(13), characterKey('x'), characterKey(13)}));
}

TEST(Script, NamedKeysAndRawCodes) {
    struct Case {
        const char* script;
        Key key;
    };
    // {#n} takes a decimal code, with leading zeros allowed. Only the opening brace has to be
    // doubled: a '}' outside a form closes nothing and is a key by itself.
    const Case cases[] = {
        {"{Enter}", characterKey(13)},      {"{Esc}", characterKey(27)},
        {"{Backspace}", characterKey(8)},   {"{Tab}", characterKey(9)},
        {"{Del}", extendedKey(83)},         {"{Ins}", extendedKey(82)},
        {"{Home}", extendedKey(71)},        {"{End}", extendedKey(79)},
        {"{Left}", extendedKey(75)},        {"{Right}", extendedKey(77)},
        {"{Up}", extendedKey(72)},          {"{Down}", extendedKey(80)},
        {"{PgUp}", extendedKey(73)},        {"{PgDn}", extendedKey(81)},
        {"{F1}", extendedKey(59)},          {"{F10}", extendedKey(68)},
        {"{F11}", extendedKey(133)},        {"{F12}", extendedKey(134)},
        {"{Ctrl+A}", characterKey(1)},      {"{Ctrl+Z}", characterKey(26)},
        {"{Ctrl+C}", characterKey(3)},      {"{Ctrl+Left}", extendedKey(115)},
        {"{Ctrl+Right}", extendedKey(116)}, {"{Ctrl+End}", extendedKey(117)},
        {"{Ctrl+Enter}", characterKey(10)}, {"{Ctrl+Break}", ctrlBreakKey},
        {"{Alt+A}", extendedKey(30)},       {"{Alt+Q}", extendedKey(16)},
        {"{Alt+Z}", extendedKey(44)},       {"{Alt+M}", extendedKey(50)},
        {"{#1}", characterKey(1)},          {"{#255}", characterKey(255)},
        {"{#065}", characterKey('A')},      {"{{", characterKey('{')},
        {"}", characterKey('}')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keysOf(c.script), std::vector<Key>{c.key}) << c.script;
}

TEST(Script, ALiteralGlyphIsTypedAndTheChordsStayChords) {
    // "§" and Ctrl+U share code 21: only the literal character is typed as it shows.
    const std::vector<Key> keys = keysOf("\u00a7\u00b6\u263a\t\x15{#21}{Ctrl+U}");
    EXPECT_EQ(keys, (std::vector<Key>{typedCharacter(21), typedCharacter(20), typedCharacter(1),
                                      characterKey(9), characterKey(21), characterKey(21),
                                      ctrlKey('U')}));
    EXPECT_TRUE(keys[0].glyph);
    EXPECT_FALSE(keys[6].glyph);
}

TEST(Script, AByteOrderMarkFirstIsSkipped) {
    EXPECT_EQ(keysOf("\xef\xbb\xbf"
                     "2\n"),
              (std::vector<Key>{characterKey('2'), characterKey(keyCode::enter)}));
    // A script that holds nothing but the mark is an empty script, not an error.
    EXPECT_EQ(keysOf("\xef\xbb\xbf"), std::vector<Key>{});
    std::vector<Key> keys;
    ScriptError error;
    // Past the start the mark is an ordinary character, and one that the code page lacks.
    EXPECT_FALSE(parseScript("2\xef\xbb\xbf", keys, error));
    EXPECT_EQ(error.message, "the character U+FEFF is not in code page 437");
}

// Columns count characters, not bytes: in "ä€" the euro sign is at column 2 although ä takes two
// bytes. A wrong form is placed at its opening brace, so "x{#12a}" gives 2, and a cut sequence at
// its first byte. Names of keys are case-sensitive, which is why {enter} fails.
TEST(Script, ErrorsNameLineAndColumn) {
    struct Case {
        const char* script;
        int line, column;
    };
    const Case cases[] = {
        {"ab{Foo}", 1, 3},
        {"a\nb{enter}", 2, 2},
        {"{#0}", 1, 1},
        {"{#256}", 1, 1},
        {"x{#12a}", 1, 2},
        {"ok\n\nä€", 3, 2},
        {"{Enter", 1, 1},
        {"{}", 1, 1},
        {"a\xff", 1, 2},
        {"ab\xc3", 1, 3},
        {"{Ctrl+1}", 1, 1},
        {"\xe2\x82", 1, 1},
        {"\0", 1, 1},
        // A byte-order mark first takes no column; anywhere else it is a character like any.
        {"\xef\xbb\xbf{Foo}", 1, 1},
        {"\xef\xbb\xbf\xef\xbb\xbf", 1, 1},
        {"2\xef\xbb\xbf", 1, 2},
        {"\n\xef\xbb\xbf", 2, 1},
    };
    for (const Case& c : cases) {
        std::vector<Key> keys;
        ScriptError error;
        // As a C string "\0" is empty, so the zero byte would never reach the parser. It is built
        // as a string of length one instead.
        const std::string script = *c.script == '\0' ? std::string(1, '\0') : c.script;
        ASSERT_FALSE(parseScript(script, keys, error)) << c.script;
        EXPECT_EQ(error.line, c.line) << c.script;
        EXPECT_EQ(error.column, c.column) << c.script;
        EXPECT_FALSE(error.message.empty());
    }
}

TEST(Script, SaysWhichFormIsWrong) {
    struct Case {
        std::string script;
        std::string message;
    };
    // A number too big for an integer must be called out of range, not wrap round to some valid
    // code. {#12a} isn't a number at all and so counts as an unknown name. A line break ends the
    // search for the closing brace, as the end of the text does.
    const Case cases[] = {
        {"{#999999999999999999999}",
         "the code in {#999999999999999999999} is out of range (1..255)"},
        {"{#0}", "the code in {#0} is out of range (1..255)"},
        {"{#256}", "the code in {#256} is out of range (1..255)"},
        {"{#12a}", "unknown key {#12a}"},
        {"{" + std::string(30, 'x') + "}", "unknown key {" + std::string(30, 'x') + "}"},
        // A terminal would obey the control characters: they are named instead.
        {"{Bo\x1b]0;x\x07}", "unknown key {Bo<U+001B>]0;x<U+0007>}"},
        {"{\xc2\x9b"
         "2J\xc2\xa7}",
         "unknown key {<U+009B>2J\xc2\xa7}"},
        // The last C1 control is named; a no-break space is shown as it is.
        {"{\xc2\x9f\xc2\xa0x}", "unknown key {<U+009F>\xc2\xa0x}"},
        {"{Clock \x7f}",
         "{Clock <U+007F>}: not a number of seconds in [0, 86400) with at most two decimals"},
        {"{Enter\n}", "'{' without its closing '}'"},
        {"{" + std::string(1000, 'x'), "'{' without its closing '}'"},
    };
    for (const Case& c : cases) {
        std::vector<Key> keys;
        ScriptError error;
        ASSERT_FALSE(parseScript(c.script, keys, error)) << c.script;
        EXPECT_EQ(error.message, c.message) << c.script;
    }
    // The value is limited, not the number of digits.
    EXPECT_EQ(keysOf("{#0000000065}"), std::vector<Key>{characterKey('A')});
}

// Hands over a script a few bytes at a time, counting how often it is asked.
class PieceSource : public ScriptSource {
  public:
    PieceSource(std::string text, std::size_t pieceSize, bool endless = false)
        : text_(std::move(text)), pieceSize_(pieceSize), endless_(endless) {}
    // Returns false with a reason when reading fails. Success with a count of 0 means the end,
    // which comes by itself once at_ has reached the length of the text. An endless source wraps
    // at_ round to the start and never gives 0; its text must not be empty, or the remainder would
    // divide by zero.
    bool read(char* buffer, std::size_t size, std::size_t& count, std::string& reason) override {
        ++reads;
        // reads is already counted up here, so failAt 1 fails the first call and 0 none.
        if (failAt && reads == failAt) {
            reason = "Input/output error";
            return false;
        }
        count = std::min({size, pieceSize_, text_.size() - at_});
        text_.copy(buffer, count, at_);
        at_ = endless_ ? (at_ + count) % text_.size() : at_ + count;
        return true;
    }
    int reads = 0;
    int failAt = 0;

  private:
    std::string text_;
    std::size_t pieceSize_;
    bool endless_;
    std::size_t at_ = 0;
};

TEST(Script, ReadInPiecesItGivesTheSameKeysAndPlaces) {
    const std::string scripts[] = {"aä€\r\n{Enter}{{x\r{Ctrl+U}", "1\nab{Nope}", "ok\n\nä€",
                                   "\xef\xbb\xbf"
                                   "2\nab{Nope}"};
    for (const std::string& text : scripts) {
        std::vector<Key> whole;
        ScriptError wholeError;
        const bool wholeRead = parseScript(text, whole, wholeError);
        // Such small pieces cut through the two-byte and three-byte characters, the byte-order
        // mark and the names in braces, so the reader has to carry its state from one piece to the
        // next. Each of these scripts ends in an error, and the keys left by then must match as
        // well.
        for (std::size_t piece : {1, 2, 3}) {
            PieceSource source(text, piece);
            Script script;
            ScriptError error;
            EXPECT_EQ(readScript(source, script, error), wholeRead) << text;
            EXPECT_EQ(script.keys, whole) << text;
            EXPECT_EQ(error.line, wholeError.line) << text;
            EXPECT_EQ(error.column, wholeError.column) << text;
        }
    }
}

TEST(Script, StopsAtTheFirstBadByteWithoutReadingOn) {
    // The source never ends, so a reader that looked for the end before judging the text would not
    // find it. The first zero byte is already an error, hence a single read.
    PieceSource zeros(std::string(4096, '\0'), 4096, true);
    Script script;
    ScriptError error;
    EXPECT_FALSE(readScript(zeros, script, error));
    EXPECT_EQ(zeros.reads, 1);
    EXPECT_EQ(error.line, 1);
    EXPECT_EQ(error.column, 1);
}

// Only the reader's own count can stop this source. The error concerns the script as a whole, so
// its line is 0 and it names the limit instead of a place.
TEST(Script, RefusesAScriptOverTheLimitAndNamesIt) {
    PieceSource endless(std::string(4096, 'a'), 4096, true);
    Script script;
    ScriptError error;
    EXPECT_FALSE(readScript(endless, script, error));
    EXPECT_EQ(error.line, 0);
    EXPECT_NE(error.message.find(scriptSizeLimitText), std::string::npos) << error.message;
    EXPECT_LE(script.keys.size(), scriptSizeLimit);
}

TEST(Script, AReadErrorGivesTheSourcesReason) {
    PieceSource failing("abc", 1);
    // The first call hands over the 'a' and the second one fails. The unreadable flag tells such a
    // failure from a mistake in the text.
    failing.failAt = 2;
    Script script;
    ScriptError error;
    EXPECT_FALSE(readScript(failing, script, error));
    EXPECT_TRUE(error.unreadable);
    EXPECT_EQ(error.message, "Input/output error");
}

// Either side of the point may be empty: ".5" is 50 and "7." is 700. Zeros past the second decimal
// change nothing and are allowed, so "1.500" is 150.
TEST(ClockList, ReadsSecondsToHundredths) {
    std::vector<int> readings;
    std::string error;
    ASSERT_TRUE(parseClockList(
        "43200.5,43260,50000.25,0,86399.99,1.50,.5,7.,0000000000000000001,1.500,0.010", readings,
        error));
    EXPECT_EQ(readings,
              (std::vector<int>{4320050, 4326000, 5000025, 0, 8639999, 150, 50, 700, 100, 150, 1}));
}

// The text is in seconds but the bound is in hundredths and belongs to the range: with 8639999 the
// text "86399.99" passes and "86400", which is 8640000, does not. Twenty nines don't fit a long
// long, so they must be refused before the value overflows.
TEST(ClockList, SecondsUpToTheirBound) {
    struct Case {
        const char* text;
        long long most;
        long long centiseconds;  // -1: refused
    };
    const Case cases[] = {
        {"1000000000", 100'000'000'000, 100'000'000'000},
        {"1000000000.01", 100'000'000'000, -1},
        {"999999999.99", 100'000'000'000, 99'999'999'999},
        {"000000000000000000001000000", 100'000'000'000, 100'000'000},
        {"999999999999999", 100'000'000'000, -1},
        {"99999999999999999999", std::numeric_limits<long long>::max(), -1},
        {"86400", 8'639'999, -1},
        {"86399.99", 8'639'999, 8'639'999},
    };
    for (const Case& c : cases) {
        long long centiseconds = -1;
        const bool read = parseSeconds(c.text, c.most, centiseconds);
        EXPECT_EQ(read, c.centiseconds >= 0) << c.text;
        // After a refusal the number isn't looked at, so the test asks nothing of what is left in
        // it.
        EXPECT_EQ(read ? centiseconds : -1, c.centiseconds) << c.text;
    }
}

// A third decimal other than zero is refused instead of rounded, blanks aren't skipped, and an
// empty item fails wherever it stands. Leading zeros don't hide a value that is too large.
TEST(ClockList, RejectsWhatIsNotAReading) {
    for (const char* list : {"", "86400", "-1", "1.005", "1,", ",1", "abc", ".", "1e3", "123456",
                             "1 ,2", "000086400"}) {
        std::vector<int> readings;
        std::string error;
        EXPECT_FALSE(parseClockList(list, readings, error)) << list;
        EXPECT_NE(error.find("--clock"), std::string::npos);
    }
}

}  // namespace
}  // namespace ww
