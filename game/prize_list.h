#pragma once
// A host's own prize list, as a spreadsheet or an editor saves it: one prize a line, the name
// and then the price. Reading it is pure: bytes in, prizes or faults out.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/screen.h"

namespace ww {

/// One prize: its name in code page 437 and its price in whole currency units.
struct Prize {
    ByteString name;
    Integer16 price = 0;
    friend bool operator==(const Prize&, const Prize&) = default;
};

/// The most bytes a prize list may have.
inline constexpr std::size_t prizeListSizeLimit = std::size_t{1} << 20;
/// The most prizes a list may hold.
inline constexpr int prizeListLengthLimit = 999;
/// The longest name, as long as the longest of the game's own prizes.
inline constexpr int prizeNameLengthLimit = 56;
/// The highest price.
inline constexpr int prizePriceLimit = 32767;
/// The most faults one reading reports.
inline constexpr int prizeFaultLimit = 20;

/// One fault of a list: where it is (line 0 for the list as a whole) and what is wrong.
struct PrizeFault {
    int line = 0;
    int column = 0;  // in characters, counted from 1
    std::string message;
};

/// What reading a list gives: the prizes, or up to prizeFaultLimit faults.
struct PrizeListReading {
    std::vector<Prize> prizes;
    std::vector<PrizeFault> faults;
    int faultCount = 0;     // all faults, also those not kept
    int roundedPrices = 0;  // prices with cents, rounded half up to whole units
};

/// Reads a prize list. When its lines were gathered from elsewhere, origins[k] is the line and
/// column in that source where line k + 1 of the text starts, and the faults name those places.
PrizeListReading readPrizeList(std::string_view bytes,
                               std::span<const std::pair<int, int>> origins = {});

/// The prize as one line of a list (UTF-8, `;` between name and price), which reads back as it.
std::string prizeLineText(const Prize& prize);

/// The lines that report a reading's faults, each "SOURCE:LINE:COLUMN: what is wrong", and one
/// that counts the faults not shown.
std::vector<std::string> prizeFaultLines(std::string_view source, const PrizeListReading& reading);

/// The line that says how many prices with cents were rounded (empty when none was).
std::string roundedPricesLine(std::string_view source, const PrizeListReading& reading);

/// Reads a prize list from source (a file's name) as readPrizeList does: true with its prizes,
/// else false; messages gets the lines to show, the faults or the note on rounded prices.
bool takePrizeList(std::string_view bytes, std::string_view source, std::vector<Prize>& prizes,
                   std::vector<std::string>& messages,
                   std::span<const std::pair<int, int>> origins = {});

/// The game's own 45 prizes, in catalogue order.
const std::vector<Prize>& builtInPrizes();

}  // namespace ww
