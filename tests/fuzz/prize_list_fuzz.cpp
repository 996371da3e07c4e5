// Feeds arbitrary bytes to the prize list's reader: it either gives from 1 to 999 prizes the
// game can show, each of which written as a line reads back as itself, or at most 20 faults,
// each with its place and what is wrong.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/prize_list.h"
#include "tests/support/check.h"

using ww::testing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ww::PrizeListReading reading = ww::readPrizeList(bytes);
    if (reading.faultCount > 0) {
        check(reading.prizes.empty());
        check(!reading.faults.empty() && reading.faults.size() <= ww::prizeFaultLimit);
        for (const ww::PrizeFault& fault : reading.faults)
            check(fault.line >= 0 && (fault.line == 0 || fault.column >= 1) &&
                  !fault.message.empty());
        return 0;
    }
    check(!reading.prizes.empty() && reading.prizes.size() <= ww::prizeListLengthLimit);
    std::string written;
    for (const ww::Prize& prize : reading.prizes) {
        check(!prize.name.empty() && prize.name.size() <= ww::prizeNameLengthLimit);
        check(prize.name.find('\0') == std::string::npos);
        check(prize.price >= 1 && prize.price <= ww::prizePriceLimit);
        written += ww::prizeLineText(prize) + "\n";
    }
    const ww::PrizeListReading again = ww::readPrizeList(written);
    check(again.faultCount == 0 && again.prizes == reading.prizes && again.roundedPrices == 0);
    return 0;
}
