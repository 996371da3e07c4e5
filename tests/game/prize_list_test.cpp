// Reading a host's prize list: every form a spreadsheet or an editor saves, and every refusal
// with its line and column.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game/prize_list.h"
#include "tests/support/files.h"

namespace ww {
namespace {

// Feeds whole lists as byte strings to readPrizeList and compares the prizes, the count of rounded
// prices and the faults it returns. Two tables drive the parameterised tests: an accepted list
// must give its prizes with no fault, a refused one must give a single fault and no prizes. Faults
// are compared as the text prizeFaultLines makes of them, so message, line and column are pinned
// together. The remaining tests cover what a table row cannot hold: the limits on faults, prizes
// and size, the mapping of places to another text, the example lists on disk, and the way back
// from prize to line.
struct Accepted {
    const char* what;
    std::string bytes;
    std::vector<Prize> prizes;
    // Counts only prices whose cents changed or dropped something, so a price such as 1.299,00
    // adds nothing; rows without such prices leave it out.
    int rounded = 0;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing case would be printed as raw bytes instead of by its
// description.
void PrintTo(const Accepted& c, std::ostream* out) {
    *out << c.what;
}

// The bytes going in are UTF-8 or Windows-1252, the names coming out are code page 437: the same
// letter is C3 A4 or E4 on the left and 84 on the right. Some literals are split because a hex
// escape takes in every hex digit that follows; "\x81" joined to "ck" would swallow the c. In the
// row on cents 12,49 gives 12 and 12,50 gives 13, and five of its six prices count as rounded,
// since 1.299,00 loses nothing.
const Accepted acceptedLists[] = {
    {"semicolons, LF", "Butter;2\nKaffee;6\n", {{"Butter", 2}, {"Kaffee", 6}}},
    {"commas, CRLF, no last line end", "Butter,2\r\nKaffee,6", {{"Butter", 2}, {"Kaffee", 6}}},
    {"tabs",
     "Butter, irisch\t2\nKaffee; 500 g\t6\n",
     {{"Butter, irisch", 2}, {"Kaffee; 500 g", 6}}},
    {"a tab in the first line wins over ';' and ','", "A;b,c\t3\n", {{"A;b,c", 3}}},
    {"';' in the first line wins over ','", "Butter;2,49\n", {{"Butter", 2}}, 1},
    {"a quoted delimiter", "\"Kaffee; 500 g\";6\n", {{"Kaffee; 500 g", 6}}},
    {"doubled quotes", "\"Der \"\"gute\"\" Stuhl\";80\n", {{"Der \"gute\" Stuhl", 80}}},
    {"a quoted comma does not choose the delimiter",
     "\"Milch, frisch\",1\n",
     {{"Milch, frisch", 1}}},
    {"a quoted price", "Sofa;\"1.299,00 \xE2\x82\xAC\"\n", {{"Sofa", 1299}}},
    {"blanks around fields", "  Butter  ;  2  \n", {{"Butter", 2}}},
    {"blanks inside quotes stay", "\" Butter \";2\n", {{" Butter ", 2}}},
    {"a header whose price is no number", "Name;Preis\nButter;2\n", {{"Butter", 2}}},
    {"a header after blank rows", ";;\n\nArtikel;Preis (EUR)\nButter;2\n", {{"Butter", 2}}},
    {"blank lines and empty rows",
     "\n  \nButter;2\n\r\n;\n;;;\nKaffee;6\n\n",
     {{"Butter", 2}, {"Kaffee", 6}}},
    {"empty fields after the price", "Butter;2;;\nKaffee;6;\n", {{"Butter", 2}, {"Kaffee", 6}}},
    {"a byte-order mark", "\xEF\xBB\xBFK\xC3\xA4se;4\n", {{"K\x84se", 4}}},
    {"UTF-8 umlauts and signs of code page 437",
     "M\xC3\xBC"
     "sli \xC2\xBD kg;3\n\xE2\x98\xBA Gl\xC3\xBC"
     "ck;1\n",
     {{"M\x81sli \xAB kg", 3},
      {"\x01 Gl\x81"
       "ck",
       1}}},
    {"Windows-1252",
     "K\xE4se;4\r\nGr\xFC\xDF"
     "e;1\r\n",
     {{"K\x84se", 4},
      {"Gr\x81\xE1"
       "e",
       1}}},
    {"Windows-1252 with its euro in the price", "Sofa;1.299 \x80\r\n", {{"Sofa", 1299}}},
    {"a thousands point and blanks",
     "A;1.299\nB;1 299\nC;1\xC2\xA0"
     "299\nD;12.345\nE;32.767\n",
     {{"A", 1299}, {"B", 1299}, {"C", 1299}, {"D", 12345}, {"E", 32767}}},
    {"currencies",
     "A;12 \xE2\x82\xAC\nB;12\xE2\x82\xAC\nC;12 EUR\nD;12 eur\nE;EUR 12\nF;\xE2\x82\xAC 12\n",
     {{"A", 12}, {"B", 12}, {"C", 12}, {"D", 12}, {"E", 12}, {"F", 12}}},
    {"no cents written as ,-",
     "A;12,-\nB;12.-\nC;1.299,- \xE2\x82\xAC\n",
     {{"A", 12}, {"B", 12}, {"C", 1299}}},
    {"cents rounded half up",
     "A;12,99\nB;12,49\nC;12,50\nD;12,5\nE;0,50\nF;1.299,00\n",
     {{"A", 13}, {"B", 12}, {"C", 13}, {"D", 13}, {"E", 1}, {"F", 1299}},
     5},
    {"the longest name, 56 characters", std::string(56, 'x') + ";1\n", {{std::string(56, 'x'), 1}}},
    {"a name of digits", "1984;9\n", {{"1984", 9}}},
    {"the lowest and the highest price",
     "A;1\nB;32767\nC;0032767\n",
     {{"A", 1}, {"B", 32767}, {"C", 32767}}},
};

class AcceptedList : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedList, GivesItsPrizes) {
    const PrizeListReading reading = readPrizeList(GetParam().bytes);
    // Checked before the prizes, so that a list refused by mistake shows its fault messages in the
    // failure and not just a wrong count.
    EXPECT_EQ(prizeFaultLines("list", reading), std::vector<std::string>{});
    // Ends the test on a wrong count, as the loop below indexes both lists with the same number.
    ASSERT_EQ(reading.prizes.size(), GetParam().prizes.size());
    for (std::size_t i = 0; i < reading.prizes.size(); ++i) {
        EXPECT_EQ(reading.prizes[i].name, GetParam().prizes[i].name) << "prize " << i + 1;
        EXPECT_EQ(reading.prizes[i].price, GetParam().prizes[i].price) << "prize " << i + 1;
    }
    // A rounded price is still accepted; it shows up here and not among the faults.
    EXPECT_EQ(reading.roundedPrices, GetParam().rounded);
}

// No name generator is given, so the cases are told apart by their index, and PrintTo supplies the
// description.
INSTANTIATE_TEST_SUITE_P(Forms, AcceptedList, ::testing::ValuesIn(acceptedLists));

struct Refused {
    const char* what;
    std::string bytes;
    std::string fault;  // "LINE:COLUMN: message", or ": message" for the list as a whole
};
void PrintTo(const Refused& c, std::ostream* out) {
    *out << c.what;
}

// Columns start at 1 and count characters of the line as it was saved, not bytes and not
// characters of the finished name. In "Kaffee", a blank and a three-byte euro sign, the sign is at
// column 8. Quotes count too: in the row with the doubled quote the control character is the sixth
// character of the line, though only the third of the name. A missing price is placed just past
// the end of the line, at 7 after the six letters of "Kaffee".
const Refused refusedLists[] = {
    {"the euro sign in a name", "Butter;2\nKaffee \xE2\x82\xAC;6\n",
     "2:8: \"\xE2\x82\xAC\" is not in the game's character set (write EUR)"},
    {"Windows-1252's euro sign in a name", "Kaffee \x80;6\r\n",
     "1:8: \"\xE2\x82\xAC\" is not in the game's character set (write EUR)"},
    {"a dash", "Kaffee \xE2\x80\x93 fein;6\n",
     "1:8: \"\xE2\x80\x93\" is not in the game's character set (write -)"},
    {"curly quotes", "\xE2\x80\x9EGut\xE2\x80\x9C;6\n",
     "1:1: \"\xE2\x80\x9E\" is not in the game's character set (write \")"},
    {"an emoji", "Pizza \xF0\x9F\x8D\x95;8\n",
     "1:7: \"\xF0\x9F\x8D\x95\" is not in the game's character set (it has the letters, digits "
     "and signs of code page 437)"},
    {"a control character", "Piz\x01za;8\n",
     "1:4: the control character U+0001 cannot be in a name"},
    {"a control character in quotes, placed past the doubled quote", "\"a\"\"b\x7F\";8\n",
     "1:6: the control character U+007F cannot be in a name"},
    {"a C1 control of Windows-1252", "Ger\x81t;8\n",
     "1:4: the control character U+0081 cannot be in a name"},
    {"the last C1 control, in UTF-8", "Ger\xC2\x9Ft;8\n",
     "1:4: the control character U+009F cannot be in a name"},
    {"57 characters", std::string(57, 'x') + ";1\n",
     "1:57: the name has 57 characters, 56 at most fit (shorten it)"},
    {"an empty name", ";5\n", "1:1: the name is empty"},
    {"a name of blanks in quotes", "Butter;2\n  \"  \";5\n", "2:3: the name is empty"},
    {"no price", "Butter;2\nKaffee\n",
     "2:7: no price after the name (write the name, the "
     "delimiter, the price)"},
    {"an empty price", "Butter;2\nKaffee;\n",
     "2:8: \"\" is not a price (write whole units from 1 to 32767, such as 12, 1.299 or 12,99)"},
    {"a word for a price", "Butter;2\nKaffee;teuer\n",
     "2:8: \"teuer\" is not a price (write whole units from 1 to 32767, such as 12, 1.299 or "
     "12,99)"},
    {"three decimals", "Butter;2\nKaffee;1,299\n",
     "2:8: \"1,299\" is not a price (write whole units from 1 to 32767, such as 12, 1.299 or "
     "12,99)"},
    {"groups of two", "Butter;1.29.9\n",
     "1:8: \"1.29.9\" is not a price (write whole units "
     "from 1 to 32767, such as 12, 1.299 or 12,99)"},
    {"a decimal point", "Butter;2.5\n",
     "1:8: \"2.5\" is not a price (write whole units from 1 "
     "to 32767, such as 12, 1.299 or 12,99)"},
    {"a thousands comma", "Butter;1,299.00\n",
     "1:8: \"1,299.00\" is not a price (write whole units from 1 to 32767, such as 12, 1.299 or "
     "12,99)"},
    {"a first group of four digits", "Butter;1234.567\n",
     "1:8: \"1234.567\" is not a price (write whole units from 1 to 32767, such as 12, 1.299 or "
     "12,99)"},
    {"an exponent", "Butter;1e3\n",
     "1:8: \"1e3\" is not a price (write whole units from 1 to "
     "32767, such as 12, 1.299 or 12,99)"},
    {"zero", "Butter;0\n", "1:8: the price \"0\" is below 1 (prices are from 1 to 32767)"},
    {"cents that round to zero", "Butter;0,49\n",
     "1:8: the price \"0,49\" is below 1 (prices are from 1 to 32767)"},
    {"a negative price", "Butter;-5\n",
     "1:8: the price \"-5\" is below 1 (prices are from 1 to 32767)"},
    {"above the highest", "Auto;32.768\n",
     "1:6: the price \"32.768\" is above 32767, the highest the game takes"},
    {"cents that round above the highest", "Auto;32767,50\n",
     "1:6: the price \"32767,50\" is above 32767, the highest the game takes"},
    {"a third field, also in the first line", "Kaffee, gemahlen,6\n",
     "1:18: a third field: a line holds the name and the price (a name holding the delimiter "
     "goes in quotes)"},
    {"an unclosed quote", "Butter;2\n\"Kaffee;6\n",
     "2:1: the quote that opens here is not closed on its line"},
    {"text after the closing quote", "\"Der \"gute\" Stuhl\";80\n",
     "1:7: text after the closing quote (a quote inside quotes is written \"\")"},
    {"no delimiter in the first line", "\n\nButter 2\nKaffee;6\n",
     "3:1: no delimiter between the name and the price (write them as Butter;2, with ';', ',' "
     "or a tab)"},
    {"a header and nothing else", "Name;Preis\n",
     ": the list holds no prize (one a line: the name, then the price)"},
    {"an empty file", "", ": the list holds no prize (one a line: the name, then the price)"},
    {"blank lines only", "\r\n \r\n;;\r\n",
     ": the list holds no prize (one a line: the name, then the price)"},
    {"a header only as the first line", "Butter;2\nName;Preis\n",
     "2:6: \"Preis\" is not a price (write whole units from 1 to 32767, such as 12, 1.299 or "
     "12,99)"},
    {"bad UTF-8 after a byte-order mark",
     "\xEF\xBB\xBF"
     "Butter;2\nK\xE4se;4\n",
     "2:2: not valid UTF-8, which the byte-order mark first promises"},
    {"UTF-16", "\xFF\xFEN\0a\0;\0001\0",
     "1:1: the list is in UTF-16 (save it as CSV in UTF-8 or Windows-1252)"},
};

class RefusedList : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedList, NamesTheFaultsPlace) {
    const PrizeListReading reading = readPrizeList(GetParam().bytes);
    // Builds the one line expected. A fault with a place gets a colon after the file name, as in
    // "liste.csv:2:8: ...", while a fault of the whole list already starts with its own colon and
    // gives "liste.csv: the list holds no prize ...". Comparing the whole vector also proves that
    // no second fault is reported.
    EXPECT_EQ(prizeFaultLines("liste.csv", reading),
              std::vector<std::string>{std::string("liste.csv") +
                                       (GetParam().fault[0] == ':' ? "" : ":") + GetParam().fault});
    // One fault withholds the whole list: even rows whose first line is a good "Butter;2" give no
    // prizes, so a caller cannot go on with half a list.
    EXPECT_EQ(reading.prizes, std::vector<Prize>{});
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedList, ::testing::ValuesIn(refusedLists));

TEST(PrizeList, ReportsEveryFaultOfALineAndTwentyInAll) {
    std::string bytes = "Butter;2\nKaffee \xE2\x82\xAC;teuer\n";
    for (int line = 3; line <= 30; ++line)
        bytes += "Butter;0\n";
    const PrizeListReading reading = readPrizeList(bytes);
    const std::vector<std::string> lines = prizeFaultLines("l", reading);
    // Twenty faults and one closing line that sums up the rest; the check must end the test on
    // failure, since the lines are indexed next.
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0].substr(0, 6), "l:2:8:");
    EXPECT_EQ(lines[1].substr(0, 7), "l:2:10:");
    EXPECT_EQ(lines[19].substr(0, 7), "l:20:8:");
    EXPECT_EQ(lines[20], "l: 10 more faults not shown");
    // The count goes on past the twenty that are shown, which is where the "10 more" of the last
    // line comes from.
    EXPECT_EQ(reading.faultCount, 30);
}

TEST(PrizeList, HoldsFrom1To999Prizes) {
    std::string bytes;
    for (int prize = 1; prize <= 999; ++prize)
        bytes += "P" + std::to_string(prize) + ";" + std::to_string(prize) + "\n";
    EXPECT_EQ(readPrizeList(bytes).prizes.size(), 999u);
    // The other end of the range, a single prize, here without a line end.
    EXPECT_EQ(readPrizeList("Butter;2").prizes, (std::vector<Prize>{{"Butter", 2}}));
    const PrizeListReading tooMany = readPrizeList(bytes + "\nP1000;1\nP1001;1\n");
    EXPECT_EQ(prizeFaultLines("l", tooMany),
              std::vector<std::string>{"l:1001:1: a 1000th prize: a list holds at most 999"});
}

TEST(PrizeList, RefusesMoreThanOneMebibyte) {
    std::string bytes = "Butter;2\n";
    // Pads the list with blank lines, which hold no prize and no fault, so that only the size can
    // decide. Exactly the limit is accepted, one byte more is refused.
    bytes.resize(prizeListSizeLimit, '\n');
    EXPECT_TRUE(readPrizeList(bytes).faults.empty());
    // The size is a fault of the whole list, so its line carries no place.
    EXPECT_EQ(prizeFaultLines("l", readPrizeList(bytes + "\n")),
              std::vector<std::string>{"l: the list is larger than 1 MiB, the most it may have"});
}

TEST(PrizeList, NamesThePlacesOfLinesGatheredFromElsewhere) {
    const std::pair<int, int> origins[] = {{3, 8}, {3, 30}};
    const PrizeListReading reading = readPrizeList("Butter;2\nKaffee;x\n", origins);
    EXPECT_EQ(prizeFaultLines("game.txt", reading),
              std::vector<std::string>{"game.txt:3:37: \"x\" is not a price (write whole units "
                                       "from 1 to 32767, such as 12, 1.299 or 12,99)"});
}

TEST(PrizeList, SaysOnceHowManyPricesWereRounded) {
    // 1,5 and 2,25 are counted and the plain 3 is not; the wording changes between one price and
    // several.
    EXPECT_EQ(roundedPricesLine("l", readPrizeList("A;1,5\nB;2,25\nC;3\n")),
              "l: 2 prices with cents were rounded half up to whole units");
    EXPECT_EQ(roundedPricesLine("l", readPrizeList("A;1,5\n")),
              "l: 1 price with cents was rounded half up to whole units");
    // Cents of zero change nothing, and with nothing rounded the line is empty.
    EXPECT_EQ(roundedPricesLine("l", readPrizeList("A;1,00\n")), "");
}

// The lists a host may start from: two in UTF-8, one as Excel saves it.
TEST(PrizeList, TheExampleListsReadWithoutAFault) {
    struct Example {
        const char* file;
        std::size_t prizes;
        Prize first;
        int rounded;
    };
    const Example examples[] = {
        {"supermarkt.csv", 30, {"Butter, 250 g", 2}, 29},
        {"haushalt-technik.csv", 30, {"Kaffeevollautomat", 599}, 0},
        {"excel-liste.csv", 10, {"Gartenstuhl \"Relax\"", 40}, 6},
    };
    // The lists are looked up from the source folder named in the environment, not from the
    // working directory, so WARENWETTE_SOURCE_DIR has to be set for this test.
    const std::filesystem::path folder =
        std::filesystem::path(std::getenv("WARENWETTE_SOURCE_DIR")) / "examples/prizes";
    for (const Example& example : examples) {
        const PrizeListReading reading = readPrizeList(testing::readFile(folder / example.file));
        EXPECT_EQ(prizeFaultLines(example.file, reading), std::vector<std::string>{});
        // Guards the access to the first prize below; a failure here also leaves out the examples
        // that follow.
        ASSERT_EQ(reading.prizes.size(), example.prizes) << example.file;
        EXPECT_EQ(reading.prizes[0], example.first) << example.file;
        EXPECT_EQ(reading.roundedPrices, example.rounded) << example.file;
    }
}

// Every prize written as a line reads back as itself, the game's own and the awkward ones.
TEST(PrizeList, APrizeWrittenAsALineReadsBackAsItself) {
    std::vector<Prize> prizes = builtInPrizes();
    // Names that need care when written: each possible delimiter or quote inside, blanks at either
    // end, a name that is one quote. The last holds code page 437 bytes, of which 01 and 7F would
    // be refused as control characters if they were written out unchanged.
    prizes.insert(prizes.end(), {{"Kaffee; 500 g", 6},
                                 {"Der \"gute\" Stuhl", 80},
                                 {" Butter ", 2},
                                 {"Butter ", 2},
                                 {"\"", 1},
                                 {"a,b", 3},
                                 {"\x01\x7F\xFF", 32767}});
    std::string text;
    for (const Prize& prize : prizes)
        text += prizeLineText(prize) + "\n";
    // All lines are read as one list, so each must suit the delimiter that the first line chooses
    // for the whole list.
    const PrizeListReading reading = readPrizeList(text);
    EXPECT_EQ(prizeFaultLines("l", reading), std::vector<std::string>{});
    // Compares names, prices and order at once.
    EXPECT_EQ(reading.prizes, prizes);
}

}  // namespace
}  // namespace ww
