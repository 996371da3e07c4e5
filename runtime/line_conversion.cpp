// The conversions of a typed line: decimal, hexadecimal and octal numbers, and strings.

#include "runtime/line_conversion.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace ww {
namespace {

// Turns a typed line into a 16-bit integer, a single or a string, and sets the caller's value only
// when the result is accepted. Both numeric conversions first have readNumberLine split the line
// into a ReadNumber: decimal digits as text with a separate power of ten, or a whole value after
// "&". Keeping digits as text puts off rounding until the target type is known, so an integer is
// not rounded twice by way of a float. Text that is no number is reported as wrongInput before any
// range is checked. Strings take their own path, without LineReader.
constexpr std::int64_t exponentLimit =
    100000;  // far beyond any single; keeps the arithmetic in range

bool isSpacing(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number as read from the line: value = sign * digits * 10^exponent for a decimal number,
// or a whole value for hexadecimal and octal.
struct ReadNumber {
    bool negative = false;
    std::string digits;  // decimal digits without leading zeros; empty for zero
    std::int64_t exponent = 0;
    // When set, digits and exponent stay unused and negative stays false, because a sign is read
    // on the decimal path alone.
    std::optional<std::uint64_t> whole;  // set for &H and &O numbers (saturated)
};

// A cursor over the line. It holds a view, so the text must outlive it, and peek() needs a
// preceding check that atEnd() is false.
class LineReader {
  public:
    explicit LineReader(std::string_view line) : line_(line) {}

    void skipSpacing() {
        while (!atEnd() && isSpacing(peek()))
            ++at_;
    }
    bool atEnd() const { return at_ >= line_.size(); }
    char peek() const { return line_[at_]; }
    // Within a decimal number spacing between characters is ignored.
    bool nextInNumber(char& c) {
        skipSpacing();
        if (atEnd())
            return false;
        c = peek();
        return true;
    }
    void take() { ++at_; }
    std::size_t position() const { return at_; }
    void moveTo(std::size_t position) { at_ = position; }

  private:
    std::string_view line_;
    std::size_t at_ = 0;
};

// Stops at the first character that is no digit of the radix and leaves it to the caller, so an 8
// ends an octal number. Spacing ends it too, unlike in decimals. No digits at all give 0.
std::uint64_t readRadixDigits(LineReader& reader, int radix) {
    std::uint64_t value = 0;
    constexpr std::uint64_t ceiling = std::uint64_t{1} << 40;
    while (!reader.atEnd()) {
        const char c = reader.peek();
        int digit = -1;
        if (isDigit(c))
            digit = c - '0';
        else if (radix == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (radix == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0 || digit >= radix)
            break;
        // Capping at 2^40 keeps the next multiplication by 16 far inside 64 bits, while the value
        // stays too large for a 16-bit integer.
        value = std::min(
            value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit), ceiling);
        reader.take();
    }
    return value;
}

// Accepts an empty number: without digits the result is zero, so a blank line reads as 0.
void readDecimal(LineReader& reader, ReadNumber& number) {
    char c = 0;
    if (reader.nextInNumber(c) && (c == '+' || c == '-')) {
        number.negative = c == '-';
        reader.take();
    }
    bool afterPoint = false;
    // A second point ends the number; in "1.2.3" the rest ".3" then makes readNumberLine refuse
    // the line.
    while (reader.nextInNumber(c) && (isDigit(c) || (c == '.' && !afterPoint))) {
        reader.take();
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        // Counts dropped zeros too: "0.050" ends as digits "50" with exponent -3.
        if (afterPoint)
            --number.exponent;
        // Leading zeros are not kept: after the point they only move the exponent.
        if (c != '0' || !number.digits.empty())
            number.digits += c;
    }
    const std::size_t beforeMark = reader.position();
    if (reader.nextInNumber(c) && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
        reader.take();
        bool negativeExponent = false;
        if (reader.nextInNumber(c) && (c == '+' || c == '-')) {
            negativeExponent = c == '-';
            reader.take();
        }
        std::int64_t exponent = 0;
        while (reader.nextInNumber(c) && isDigit(c)) {
            // Once at the limit the exponent stays there, however many digits follow.
            exponent = std::min(exponent * 10 + (c - '0'), exponentLimit);
            reader.take();
        }
        number.exponent += negativeExponent ? -exponent : exponent;
    } else {
        reader.moveTo(beforeMark);
    }
}

// Reads the whole line as one number; false when anything but one number stands on it.
bool readNumberLine(std::string_view line, ReadNumber& number) {
    LineReader reader(line);
    reader.skipSpacing();
    if (!reader.atEnd() && reader.peek() == '&') {
        reader.take();
        // A bare "&" means octal, so "&17" is 15, just like "&O17".
        int radix = 8;
        if (!reader.atEnd() && (reader.peek() == 'H' || reader.peek() == 'h')) {
            radix = 16;
            reader.take();
        } else if (!reader.atEnd() && (reader.peek() == 'O' || reader.peek() == 'o')) {
            reader.take();
        }
        number.whole = readRadixDigits(reader, radix);
    } else {
        readDecimal(reader, number);
    }
    if (!reader.atEnd()) {
        // One closing type mark is passed over without influencing the value or its range: "12%"
        // and "12#" read alike.
        const char mark = reader.peek();
        if (mark == '%' || mark == '&' || mark == '!' || mark == '#')
            reader.take();
    }
    reader.skipSpacing();
    return reader.atEnd();
}

// Rounds digits * 10^exponent to a whole number, ties to even; nothing when it is far too large.
std::optional<std::int64_t> roundedWhole(const std::string& digits, std::int64_t exponent) {
    if (digits.empty())
        return 0;
    const std::int64_t wholeDigits = static_cast<std::int64_t>(digits.size()) + exponent;
    // With no leading zeros, ten whole digits mean at least 10^9, far past 16 bits; up to nine fit
    // the sum below easily.
    if (wholeDigits > 9)
        return std::nullopt;
    if (wholeDigits < 0)
        return 0;  // below 0.1: rounds to 0
    std::int64_t whole = 0;
    for (std::int64_t i = 0; i < wholeDigits; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Places beyond the stored digits are zeros: "12E2" has two digits but four places, giving
        // 1200.
        whole = whole * 10 + (at < digits.size() ? digits[at] - '0' : 0);
    }
    const auto firstFraction = static_cast<std::size_t>(wholeDigits);
    if (firstFraction >= digits.size())
        return whole;
    const char half = digits[firstFraction];
    const bool moreAfterHalf =
        digits.find_first_not_of('0', firstFraction + 1) != std::string::npos;
    // 2.5 stays 2, 3.5 becomes 4, and 2.501 becomes 3 because something follows the half.
    if (half > '5' || (half == '5' && (moreAfterHalf || whole % 2 == 1)))
        ++whole;
    return whole;
}

}  // namespace

Conversion convertToInteger(std::string_view line, Integer16& value) {
    ReadNumber number;
    if (!readNumberLine(line, number))
        return Conversion::wrongInput;
    std::optional<std::int64_t> magnitude =
        number.whole ? std::optional<std::int64_t>(static_cast<std::int64_t>(*number.whole))
                     : roundedWhole(number.digits, number.exponent);
    if (!magnitude)
        return Conversion::tooLarge;
    const std::int64_t signedValue = number.negative ? -*magnitude : *magnitude;
    // Checked after rounding and with the sign: 32767.4 fits, 32767.5 rounds to 32768 and does
    // not, yet -32768 does.
    if (signedValue < -32768 || signedValue > 32767)
        return Conversion::tooLarge;
    value = static_cast<Integer16>(signedValue);
    return Conversion::accepted;
}

Conversion convertToSingle(std::string_view line, Single& value) {
    ReadNumber number;
    if (!readNumberLine(line, number))
        return Conversion::wrongInput;
    if (number.whole) {
        value = static_cast<Single>(*number.whole);
        return Conversion::accepted;
    }
    if (number.digits.empty()) {
        // Handled apart because the text built below would have no digits for strtof; a typed
        // minus survives as negative zero.
        value = number.negative ? -0.0f : 0.0f;
        return Conversion::accepted;
    }
    // strtof rounds the exact decimal value once, straight to single.
    const std::string text =
        (number.negative ? "-" : "") + number.digits + "e" + std::to_string(number.exponent);
    errno = 0;
    // The text holds no decimal point (-0.05 is "-5e-2"), so the locale's decimal sign does not
    // matter.
    const float converted = std::strtof(text.c_str(), nullptr);
    // Overflow comes back as infinity; a value too small for a single is accepted as whatever
    // strtof returns, possibly zero.
    if (std::isinf(converted))
        return Conversion::tooLarge;
    value = converted;
    return Conversion::accepted;
}

Conversion convertToString(std::string_view line, ByteString& value) {
    std::size_t at = 0;
    while (at < line.size() && isSpacing(line[at]))
        ++at;
    if (at < line.size() && line[at] == '"') {
        const std::size_t close = line.find('"', at + 1);
        if (close == std::string_view::npos) {
            // Without a closing quote the string runs to the end of the line, trailing blanks
            // included.
            value = ByteString(line.substr(at + 1));
            return Conversion::accepted;
        }
        if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) {
            return Conversion::wrongInput;
        }
        value = ByteString(line.substr(at + 1, close - at - 1));
        return Conversion::accepted;
    }
    std::string_view rest = line.substr(at);
    // A comma is allowed only inside quotes: "a,b" typed bare is refused.
    if (rest.find(',') != std::string_view::npos)
        return Conversion::wrongInput;
    const std::size_t last = rest.find_last_not_of(' ');
    // If nothing follows the leading spacing, the result is an accepted empty string.
    value = last == std::string_view::npos ? ByteString() : ByteString(rest.substr(0, last + 1));
    return Conversion::accepted;
}

}  // namespace ww
