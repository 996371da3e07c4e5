// The printed form of numbers: a sign place, the digits, one blank behind.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/screen_internal.h"

namespace ww {
namespace {

constexpr int keptDigits = 7;
constexpr int fixedLimit = 7;

// The significant digits of a positive single, rounded on the 8th digit of its exact value, with
// trailing zeros removed; exponent is the decimal exponent of the first digit.
struct Significand {
    std::string digits;
    int exponent = 0;
};

Significand roundedDigits(float magnitude) {
    // Every single has a finite decimal expansion of at most 112 significant digits, so this
    // prints it exactly and the 8th digit is the true one, not a rounded one.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%.112e", static_cast<double>(magnitude));
    std::string all;
    const char* cursor = buffer;
    for (; *cursor != 'e'; ++cursor) {
        if (*cursor != '.')
            all += *cursor;
    }
    Significand result{all.substr(0, keptDigits), std::atoi(cursor + 1)};
    if (all[keptDigits] >= '5') {
        int position = keptDigits - 1;
        while (position >= 0 && result.digits[position] == '9') {
            result.digits[position] = '0';
            --position;
        }
        if (position < 0) {
            result.digits = "1";
            ++result.exponent;
        } else {
            ++result.digits[position];
        }
    }
    while (result.digits.size() > 1 && result.digits.back() == '0')
        result.digits.pop_back();
    return result;
}

std::string fixedNotation(const std::string& digits, int beforePoint) {
    const int count = static_cast<int>(digits.size());
    if (beforePoint <= 0)
        return "." + std::string(static_cast<std::size_t>(-beforePoint), '0') + digits;
    if (beforePoint < count) {
        return digits.substr(0, static_cast<std::size_t>(beforePoint)) + "." +
               digits.substr(static_cast<std::size_t>(beforePoint));
    }
    return digits + std::string(static_cast<std::size_t>(beforePoint - count), '0');
}

std::string exponentNotation(const std::string& digits, int exponent) {
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1)
        text += "." + digits.substr(1);
    text += exponent < 0 ? "E-" : "E+";
    const std::string magnitude = std::to_string(std::abs(exponent));
    if (magnitude.size() < 2)
        text += '0';
    return text + magnitude;
}

}  // namespace

ByteString formatNumber(Integer16 value) {
    const int wide = value;
    return (wide < 0 ? "-" : " ") + std::to_string(std::abs(wide)) + " ";
}

ByteString formatNumber(Single value) {
    const std::string sign = value >= 0 || std::isnan(value) ? " " : "-";
    const float magnitude = std::fabs(value);
    if (!std::isfinite(magnitude))
        return sign + (std::isnan(magnitude) ? "NAN" : "INF") + " ";
    if (magnitude == 0)
        return sign + "0 ";
    // A whole number of up to seven digits, as the game mostly prints, stands as it is.
    if (magnitude < 1e7f && magnitude == std::floor(magnitude))
        return sign + std::to_string(static_cast<long>(magnitude)) + " ";

    const Significand significand = roundedDigits(magnitude);
    const int count = static_cast<int>(significand.digits.size());
    const int lastDigitExponent = significand.exponent - (count - 1);
    const int beforePoint = count + lastDigitExponent;
    const bool fixed = std::abs(lastDigitExponent) <= fixedLimit && beforePoint <= fixedLimit;
    return sign +
           (fixed ? fixedNotation(significand.digits, beforePoint)
                  : exponentNotation(significand.digits, significand.exponent)) +
           " ";
}

}  // namespace ww
