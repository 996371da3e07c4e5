// Reading a host's prize list: whatever a spreadsheet or an editor saved, checked line by line,
// every fault named by its line and column before anything is played.

#include "game/prize_list.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "platform/cp437.h"

namespace ww {
namespace {

using Text = std::u32string;

// Windows-1252's characters for 0x80..0x9F; its five unused codes stay C1 controls.
constexpr std::array<char32_t, 32> windows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Covers the codes below a space, DEL and the C1 range, and so also the unused Windows-1252 codes,
// which decodeWindows1252 leaves as C1. A tab counts too.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// A no-break space is not a blank: it is never trimmed, and wholeUnits takes it as a group mark.
bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Only the ASCII digits pass, so subtracting U'0' in digitsValue gives 0 to 9.
bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// A piece of the list as a message quotes it: control characters by their number, for a
// terminal obeys what it is sent, and a long piece cut short.
std::string quoted(const Text& text) {
    std::string shown = "\"";
    // The limit counts characters of the text, not of the output, where one control character
    // takes eight.
    for (std::size_t at = 0; at < text.size() && at < 40; ++at) {
        if (isControl(text[at])) {
            char name[16];
            std::snprintf(name, sizeof name, "<U+%04X>", static_cast<unsigned>(text[at]));
            shown += name;
        } else {
            appendUtf8(shown, text[at]);
        }
    }
    return shown + (text.size() > 40 ? "...\"" : "\"");
}

// Keeps the first faults, counts all, and names each by the place it has in its source.
class FaultList {
  public:
    // Holds references to the reading and to the origins without owning them, so both must outlive
    // the list of faults.
    FaultList(PrizeListReading& reading, std::span<const std::pair<int, int>> origins)
        : reading_(reading), origins_(origins) {}

    void add(int line, int column, std::string message) {
        // Counted before the limit is tested, so the count goes on rising once the list is full.
        // readLine relies on this to notice a fault that is no longer kept.
        ++reading_.faultCount;
        if (static_cast<int>(reading_.faults.size()) >= prizeFaultLimit)
            return;
        if (line >= 1 && static_cast<std::size_t>(line) <= origins_.size()) {
            const auto [originLine, originColumn] = origins_[static_cast<std::size_t>(line - 1)];
            line = originLine;
            // Both columns count from 1, hence the minus one: column 3 of a text that starts at
            // column 5 of its source is column 7 there.
            column = originColumn + column - 1;
        }
        reading_.faults.push_back({line, column, std::move(message)});
    }

  private:
    PrizeListReading& reading_;
    std::span<const std::pair<int, int>> origins_;
};

// The characters of valid UTF-8; else the place of the first byte that is not.
bool decodeUtf8(std::string_view bytes, Text& text, int& line, int& column) {
    Utf8Decoder decoder;
    line = 1;
    column = 1;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto status = decoder.feed(static_cast<std::uint8_t>(bytes[at]));
        // The column moves on only after a complete character, so a fault inside a sequence of
        // several bytes points at the place where that character starts.
        if (status == Utf8Decoder::Status::invalid)
            return false;
        if (status == Utf8Decoder::Status::incomplete)
            continue;
        text += decoder.character();
        if (decoder.character() == U'\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    // A sequence cut off by the end of the bytes is a fault as well.
    return !decoder.pending();
}

Text decodeWindows1252(std::string_view bytes) {
    Text text;
    for (char byte : bytes) {
        const auto code = static_cast<std::uint8_t>(byte);
        // Outside 0x80 to 0x9F a byte is its own Unicode number. Inside, the table decides: 0x80
        // takes entry 0, U+20AC. No byte fails, so this decoding suits as the last resort.
        text += code >= 0x80 && code < 0xA0 ? windows1252High[code - 0x80] : char32_t{code};
    }
    return text;
}

// The list's characters: UTF-8 (a byte-order mark first is dropped), or Windows-1252 when the
// bytes are not UTF-8 and no mark claims they are; nothing, after a fault.
std::optional<Text> decodeList(std::string_view bytes, FaultList& faults) {
    // Must come first: these bytes are not valid UTF-8, so the list would otherwise fall through
    // to Windows-1252 and be read as meaningless characters.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        faults.add(1, 1, "the list is in UTF-16 (save it as CSV in UTF-8 or Windows-1252)");
        return std::nullopt;
    }
    const bool marked = bytes.starts_with("\xEF\xBB\xBF");
    if (marked)
        bytes.remove_prefix(3);
    Text text;
    int line = 0, column = 0;
    if (decodeUtf8(bytes, text, line, column))
        return text;
    // A marked list gets no second try, since its mark has already settled the encoding.
    if (marked) {
        faults.add(line, column, "not valid UTF-8, which the byte-order mark first promises");
        return std::nullopt;
    }
    // Starts again from the first byte; what decodeUtf8 gathered before its fault is dropped.
    return decodeWindows1252(bytes);
}

// Text that ends in a line feed gives one more, empty line, which readPrizeList skips. Empty lines
// are kept here so that an index plus one is the line's number. One carriage return before the
// line feed is dropped; elsewhere it stays in the text.
std::vector<Text> splitLines(const Text& text) {
    std::vector<Text> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(U'\n', start);
        Text line = text.substr(start, end == Text::npos ? Text::npos : end - start);
        if (!line.empty() && line.back() == U'\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (end == Text::npos)
            return lines;
        start = end + 1;
    }
}

// The delimiter of the list, from its first line: a tab, else ';', else ','; quoted text does
// not count.
std::optional<char32_t> findDelimiter(const Text& line) {
    bool inQuotes = false, tab = false, semicolon = false, comma = false;
    for (char32_t c : line) {
        // A doubled quote flips the state twice and so leaves it as it was. In "A;B",5 the
        // semicolon is inside quotes and the comma is found.
        if (c == U'"')
            inQuotes = !inQuotes;
        else if (!inQuotes) {
            tab = tab || c == U'\t';
            semicolon = semicolon || c == U';';
            comma = comma || c == U',';
        }
    }
    if (tab)
        return U'\t';
    if (semicolon)
        return U';';
    if (comma)
        return U',';
    return std::nullopt;
}

// One field of a line: its characters and the column of each.
struct Field {
    Text text;
    // Runs parallel to text, entry for entry, but may skip a column: "a""b" at the start of a line
    // gives three characters with the columns 2, 3 and 5.
    std::vector<int> columns;
    int column = 0;  // where it starts, after blanks
    bool quoted = false;
    // A pair of quotes with nothing between them counts as filled, so it is refused as a third
    // field.
    bool empty() const { return text.empty() && !quoted; }
};

// Splits a line at the delimiter, with quotes as spreadsheets write them ("a ""b""", c); false
// after adding the fault.
bool splitFields(const Text& line, int lineNumber, char32_t delimiter, std::vector<Field>& fields,
                 FaultList& faults) {
    // With a tab as the delimiter a tab must not pass as a blank, or the loops that skip blanks
    // would run over the border between two fields.
    auto blank = [&](std::size_t at) { return isBlank(line[at]) && line[at] != delimiter; };
    std::size_t at = 0;
    for (;;) {
        Field field;
        while (at < line.size() && blank(at))
            ++at;
        field.column = static_cast<int>(at) + 1;
        if (at < line.size() && line[at] == U'"') {
            field.quoted = true;
            const std::size_t opening = at++;
            for (;;) {
                // Lines are split before fields, so a quoted field cannot run on into the next
                // line.
                if (at == line.size()) {
                    faults.add(lineNumber, static_cast<int>(opening) + 1,
                               "the quote that opens here is not closed on its line");
                    return false;
                }
                // A quote closes the field unless another follows at once. The end of the line is
                // tested first, so the look ahead stays inside the line.
                if (line[at] == U'"' && (at + 1 == line.size() || line[at + 1] != U'"'))
                    break;
                field.columns.push_back(static_cast<int>(at) + 1);
                field.text += line[at];
                // A doubled quote adds one character to the text but uses up two of the line.
                at += line[at] == U'"' ? 2 : 1;
            }
            ++at;
            while (at < line.size() && blank(at))
                ++at;
            if (at < line.size() && line[at] != delimiter) {
                faults.add(lineNumber, static_cast<int>(at) + 1,
                           "text after the closing quote (a quote inside quotes is written \"\")");
                return false;
            }
        } else {
            // A quote that is not the first character of its field is an ordinary character here.
            for (; at < line.size() && line[at] != delimiter; ++at) {
                field.columns.push_back(static_cast<int>(at) + 1);
                field.text += line[at];
            }
            // Text and columns shrink together to stay parallel. Blanks inside quotes are not
            // trimmed.
            while (!field.text.empty() && isBlank(field.text.back())) {
                field.text.pop_back();
                field.columns.pop_back();
            }
        }
        fields.push_back(std::move(field));
        // Only the end of the line finishes the loop. After a delimiter in last place it runs once
        // more, so "Butter;" gives two fields, the second of them empty.
        if (at >= line.size())
            return true;
        ++at;
    }
}

Text trimmed(Text text) {
    while (!text.empty() && isBlank(text.back()))
        text.pop_back();
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    return Text(first, text.end());
}

// Only the text is folded, and only its letters a to z, so the word must be given in capitals.
bool startsWithNoCase(const Text& text, std::u32string_view word) {
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char32_t c = text[i] >= U'a' && text[i] <= U'z' ? text[i] - 32 : text[i];
        if (c != word[i])
            return false;
    }
    return true;
}

bool endsWithNoCase(const Text& text, std::u32string_view word) {
    // The size is compared first, because the subtraction would wrap around for a text shorter
    // than the word.
    return text.size() >= word.size() &&
           startsWithNoCase(text.substr(text.size() - word.size()), word);
}

// A price without its currency: "12 €", "12 EUR", "€ 12" and "EUR 12" are 12.
Text withoutCurrency(Text text) {
    // At most one currency mark goes, one at the end before one at the start. "€ 12 EUR" becomes
    // "€ 12", which wholeUnits then refuses.
    if (!text.empty() && text.back() == U'\u20AC')
        text.pop_back();
    else if (endsWithNoCase(text, U"EUR"))
        text.resize(text.size() - 3);
    else if (!text.empty() && text.front() == U'\u20AC')
        text.erase(0, 1);
    else if (startsWithNoCase(text, U"EUR"))
        text.erase(0, 3);
    return trimmed(text);
}

bool allDigits(const Text& text) {
    // Empty text is refused, as all_of alone would accept it.
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

// The value of digits, held below ten million, far past every price.
long digitsValue(const Text& digits, long value = 0) {
    // Takes up the value of the groups before it. The cap is applied at each digit, so digits
    // without end cannot overflow, and the cents that priceCents makes of the result still fit a
    // 32-bit long.
    for (char32_t c : digits)
        value = std::min(value * 10 + static_cast<long>(c - U'0'), 10'000'000L);
    return value;
}

// Whole units written plainly or in groups of three: "1299", "1.299", "1 299".
std::optional<long> wholeUnits(const Text& text) {
    if (text.empty())
        return std::nullopt;
    if (allDigits(text))
        return digitsValue(text);
    const auto firstOther = std::find_if_not(text.begin(), text.end(), isDigit);
    // There is a character to read here: the text is neither empty nor all digits.
    const char32_t group = *firstOther;
    constexpr std::u32string_view groupMarks = U". \u00A0\u202F";
    if (groupMarks.find(group) == std::u32string_view::npos)
        return std::nullopt;
    long value = 0;
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        // The first mark found is the one for the whole number. In "1.234 567" the second piece is
        // "234 567", which is not three digits, so the text is refused.
        const std::size_t end = text.find(group, start);
        const Text digits = text.substr(start, end == Text::npos ? Text::npos : end - start);
        // The first group has one to three digits and each later one exactly three. "1.299" goes
        // from 1 to 1299, while "12.99" is refused rather than read as 12 or 1299.
        const bool sized = first ? digits.size() >= 1 && digits.size() <= 3 : digits.size() == 3;
        if (!sized || !allDigits(digits))
            return std::nullopt;
        value = digitsValue(digits, value);
        if (end == Text::npos)
            return value;
        start = end + 1;
    }
}

// A price as a number of cents, if the text is one: "12", "1.299", "12,99", "12,-", "12 €".
std::optional<long> priceCents(const Text& field) {
    // The currency goes first, so that "12,- €" ends in ",-" when the next step looks for it.
    Text text = withoutCurrency(trimmed(field));
    if (text.ends_with(U",-") || text.ends_with(U".-"))
        text.resize(text.size() - 2);
    // A minus sign is read rather than refused, so checkPrice can say that the price is below 1
    // instead of that it is no price.
    const bool negative = !text.empty() && text.front() == U'-';
    if (negative)
        text.erase(0, 1);
    long cents = 0;
    const std::size_t comma = text.rfind(U',');
    if (comma != Text::npos) {
        const Text decimals = text.substr(comma + 1);
        // Only one or two digits after the last comma are cents. In "1,299" the comma stays in the
        // text, and wholeUnits refuses it, as a comma is not among its group marks.
        if (allDigits(decimals) && decimals.size() <= 2) {
            // A single digit means tenths: "12,9" has 90 cents. "1.299,95" gives 95 here and 1299
            // below, together 129995.
            cents = digitsValue(decimals) * (decimals.size() == 1 ? 10 : 1);
            text.resize(comma);
        }
    }
    const std::optional<long> whole = wholeUnits(text);
    if (!whole)
        return std::nullopt;
    return (negative ? -1 : 1) * (*whole * 100 + cents);
}

// What a message says of a character the game cannot show, and what to write instead.
std::string unshownCharacter(char32_t c) {
    // A control character is named by its number alone and has no replacement to offer.
    if (isControl(c)) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
        return std::string("the control character ") + name + " cannot be in a name";
    }
    struct Instead {
        char32_t character;
        const char* text;
    };
    constexpr Instead instead[] = {
        {U'\u20AC', "EUR"}, {U'\u2013', "-"},  {U'\u2014', "-"},  {U'\u2212', "-"},
        {U'\u2018', "'"},   {U'\u2019', "'"},  {U'\u201A', "'"},  {U'\u00B4', "'"},
        {U'\u201C', "\""},  {U'\u201D', "\""}, {U'\u201E', "\""}, {U'\u2026', "..."},
    };
    std::string message = quoted(Text(1, c)) + " is not in the game's character set (";
    for (const Instead& entry : instead) {
        if (entry.character == c)
            return message + "write " + entry.text + ")";
    }
    return message + "it has the letters, digits and signs of code page 437)";
}

// Why a name cannot be shown, at the first character that is wrong, or the length; empty when
// it can. The name's code page 437 bytes go to name.
void checkName(const Field& field, int line, ByteString& name, FaultList& faults) {
    // Trimmed again because a quoted name may consist of blanks, which splitFields keeps.
    if (trimmed(field.text).empty()) {
        faults.add(line, field.column, "the name is empty");
        return;
    }
    for (std::size_t i = 0; i < field.text.size(); ++i) {
        const char32_t c = field.text[i];
        // Control characters are refused before the lookup, whatever it would give for them.
        const std::optional<std::uint8_t> code = isControl(c) ? std::nullopt : unicodeToCp437(c);
        if (!code) {
            faults.add(line, field.columns[i], unshownCharacter(c));
            return;
        }
        // After a fault the name stays half filled, which does no harm because readLine then drops
        // the prize.
        name += static_cast<char>(*code);
    }
    if (static_cast<int>(field.text.size()) > prizeNameLengthLimit) {
        // Points at the first character too many: entry 56 is the 57th character, and it exists
        // because the text is longer than 56.
        faults.add(line, field.columns[prizeNameLengthLimit],
                   "the name has " + std::to_string(field.text.size()) + " characters, " +
                       std::to_string(prizeNameLengthLimit) + " at most fit (shorten it)");
    }
}

// Checks a price field and gives its price in whole units, rounded half up; nothing after
// adding the fault.
std::optional<Integer16> checkPrice(const Field& field, int line, PrizeListReading& reading,
                                    FaultList& faults) {
    const std::optional<long> cents = priceCents(field.text);
    if (!cents) {
        faults.add(line, field.column,
                   quoted(field.text) +
                       " is not a price (write whole units from 1 to 32767, such as 12, "
                       "1.299 or 12,99)");
        return std::nullopt;
    }
    // Half a unit is added before the division cuts off the rest: 1249 cents give 12 and 1250 give
    // 13. So "0,50" is taken as 1 and "0,49" is refused, and "32767,49" still fits while
    // "32767,50" does not.
    const long whole = (*cents + 50) / 100;
    if (*cents < 0 || whole < 1) {
        faults.add(line, field.column,
                   "the price " + quoted(field.text) + " is below 1 (prices are from 1 to 32767)");
        return std::nullopt;
    }
    if (whole > prizePriceLimit) {
        faults.add(
            line, field.column,
            "the price " + quoted(field.text) + " is above 32767, the highest the game takes");
        return std::nullopt;
    }
    // Counts only accepted prices whose cents are not zero, so "12,00" is not among them.
    if (*cents % 100 != 0)
        ++reading.roundedPrices;
    return static_cast<Integer16>(whole);
}

// Reads one line that is not blank: a prize, or its faults.
void readLine(const std::vector<Field>& fields, int line, PrizeListReading& reading,
              FaultList& faults) {
    if (fields.size() < 2) {
        // splitFields gives at least one field whenever it succeeds, so there is a first one.
        const Field& name = fields.front();
        // The fault points just behind the name, where the delimiter was expected: column 7 for
        // "Butter" at the start of the line.
        const int end = name.columns.empty() ? name.column : name.columns.back() + 1;
        faults.add(line, end, "no price after the name (write the name, the delimiter, the price)");
        return;
    }
    // Empty fields after the price are let through, so "Butter;2;;" is a prize.
    for (std::size_t extra = 2; extra < fields.size(); ++extra) {
        if (!fields[extra].empty()) {
            faults.add(line, fields[extra].column,
                       "a third field: a line holds the name and the price (a name holding the "
                       "delimiter goes in quotes)");
            return;
        }
    }
    Prize prize;
    // Name and price are both checked, so one line can report two faults. The count is compared,
    // not the number of kept faults, which stops growing at the limit.
    const int faultsBefore = reading.faultCount;
    checkName(fields[0], line, prize.name, faults);
    const std::optional<Integer16> price = checkPrice(fields[1], line, reading, faults);
    if (price && reading.faultCount == faultsBefore) {
        prize.price = *price;
        reading.prizes.push_back(std::move(prize));
    }
}

bool isHeader(const std::vector<Field>& fields) {
    // A line with a single field gets a digit as its price and so is no header. That also ends the
    // test before begin() + 2 could pass the end of the fields.
    const Text& price = fields.size() >= 2 ? fields[1].text : Text(U"0");
    return std::none_of(price.begin(), price.end(), isDigit) &&
           std::all_of(fields.begin() + 2, fields.end(), [](const Field& f) { return f.empty(); });
}

bool isBlankLine(const std::vector<Field>& fields) {
    // Catches lines made of delimiters alone, such as ";;". A quoted field, even an empty one,
    // makes the line count.
    return std::all_of(fields.begin(), fields.end(), [](const Field& field) {
        return field.empty() || (!field.quoted && trimmed(field.text).empty());
    });
}

}  // namespace

// Finds the delimiter once, then turns each line into fields and each set of fields into a prize
// or faults. A bad line does not stop the reading, so one pass can report faults from many lines.
// Only a list that is too large, cannot be decoded or has no delimiter ends it early.
PrizeListReading readPrizeList(std::string_view bytes,
                               std::span<const std::pair<int, int>> origins) {
    PrizeListReading reading;
    FaultList faults(reading, origins);
    // Tested before decoding, so the work on an oversized list stays small.
    if (bytes.size() > prizeListSizeLimit) {
        faults.add(0, 0, "the list is larger than 1 MiB, the most it may have");
        return reading;
    }
    const std::optional<Text> text = decodeList(bytes, faults);
    if (!text)
        return reading;
    const std::vector<Text> lines = splitLines(*text);
    std::optional<char32_t> delimiter;
    bool firstLine = true;
    int prizeLines = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const Text& line = lines[index];
        // Taken from the index, so skipped lines still count and a fault names the line an editor
        // shows.
        const int number = static_cast<int>(index) + 1;
        if (trimmed(line).empty())
            continue;
        // The first line that is not blank decides for the whole list. After "Name;Price" a line
        // "Butter,2" is a single field and lacks its price.
        if (!delimiter) {
            delimiter = findDelimiter(line);
            if (!delimiter) {
                faults.add(number, 1,
                           "no delimiter between the name and the price (write them as "
                           "Butter;2, with ';', ',' or a tab)");
                return reading;
            }
        }
        std::vector<Field> fields;
        if (!splitFields(line, number, *delimiter, fields, faults)) {
            // A line with broken quotes uses up the chance of a header and counts as a prize line,
            // so the list is not also reported as holding no prize.
            firstLine = false;
            ++prizeLines;
            continue;
        }
        // Comes before the header test, so a header may still follow lines of bare delimiters.
        if (isBlankLine(fields))
            continue;
        // A header names the name and the price: its price field holds no number.
        if (std::exchange(firstLine, false) && isHeader(fields))
            continue;
        if (++prizeLines > prizeListLengthLimit) {
            // Only the first prize too many adds a fault; the later ones are counted and skipped.
            if (prizeLines == prizeListLengthLimit + 1)
                faults.add(number, 1, "a 1000th prize: a list holds at most 999");
            continue;
        }
        readLine(fields, number, reading, faults);
    }
    if (prizeLines == 0)
        faults.add(0, 0, "the list holds no prize (one a line: the name, then the price)");
    // A list counts as a whole or not at all: one fault also drops the prizes of the good lines.
    if (reading.faultCount > 0)
        reading.prizes.clear();
    return reading;
}

std::string prizeLineText(const Prize& prize) {
    const std::string name = cp437ToUtf8(prize.name);
    // Quotes are needed where reading would change the name: a semicolon would split it, a quote
    // could hide the delimiter, and outer spaces would be trimmed. A comma needs none, as
    // findDelimiter prefers the semicolon.
    const bool plain = !name.empty() && name.find_first_of(";\"") == std::string::npos &&
                       name.front() != ' ' && name.back() != ' ';
    std::string line;
    if (plain) {
        line = name;
    } else {
        line = "\"";
        // Each quote in the name is doubled: 19" Rad at 5 becomes "19"" Rad";5.
        for (char c : name)
            line += c == '"' ? std::string("\"\"") : std::string(1, c);
        line += '"';
    }
    return line + ";" + std::to_string(prize.price);
}

std::vector<std::string> prizeFaultLines(std::string_view source, const PrizeListReading& reading) {
    std::vector<std::string> lines;
    for (const PrizeFault& fault : reading.faults) {
        std::string place(source);
        if (fault.line > 0)
            place += ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column);
        lines.push_back(place + ": " + fault.message);
    }
    // With 23 faults counted and 20 kept, the last line speaks of 3 more.
    const int unshown = reading.faultCount - static_cast<int>(reading.faults.size());
    if (unshown > 0) {
        lines.push_back(std::string(source) + ": " + std::to_string(unshown) + " more fault" +
                        (unshown == 1 ? "" : "s") + " not shown");
    }
    return lines;
}

std::string roundedPricesLine(std::string_view source, const PrizeListReading& reading) {
    if (reading.roundedPrices == 0)
        return {};
    const bool one = reading.roundedPrices == 1;
    return std::string(source) + ": " + std::to_string(reading.roundedPrices) +
           (one ? " price with cents was" : " prices with cents were") +
           " rounded half up to whole units";
}

bool takePrizeList(std::string_view bytes, std::string_view source, std::vector<Prize>& prizes,
                   std::vector<std::string>& messages,
                   std::span<const std::pair<int, int>> origins) {
    PrizeListReading reading = readPrizeList(bytes, origins);
    messages = prizeFaultLines(source, reading);
    // The messages are empty here exactly when there was no fault, as the first fault is always
    // kept. The note on rounding must therefore be added after this test.
    if (!messages.empty())
        return false;
    if (const std::string note = roundedPricesLine(source, reading); !note.empty())
        messages.push_back(note);
    // Replaces the caller's prizes, and only on success; after a fault they stay as they were.
    prizes = std::move(reading.prizes);
    return true;
}

}  // namespace ww
