// Feeds arbitrary lines to the three conversions of a line entry. Besides crashes it checks that
// the integer and the single reading of a line agree with each other.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/line_conversion.h"
#include "tests/support/check.h"

namespace {

using ww::testing::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);

    ww::Integer16 integer = 0;
    const ww::Conversion asInteger = ww::convertToInteger(line, integer);
    ww::Single single = 0;
    const ww::Conversion asSingle = ww::convertToSingle(line, single);
    ww::ByteString text;
    const ww::Conversion asString = ww::convertToString(line, text);

    // Both number targets read the same syntax.
    check((asInteger == ww::Conversion::wrongInput) == (asSingle == ww::Conversion::wrongInput));
    if (asSingle == ww::Conversion::accepted) {
        check(std::isfinite(single));
        // A value well inside the integer range always fits the integer target.
        if (std::fabs(single) <= 32000.0f)
            check(asInteger == ww::Conversion::accepted);
    }
    if (asInteger == ww::Conversion::accepted && asSingle == ww::Conversion::accepted) {
        // The integer is the value rounded; the single is off by its own rounding at most.
        check(std::fabs(static_cast<double>(single) - integer) <= 0.5 + 1e-2);
    }
    if (asString == ww::Conversion::accepted)
        check(text.size() <= line.size());
    else
        check(asString == ww::Conversion::wrongInput);
    return 0;
}
