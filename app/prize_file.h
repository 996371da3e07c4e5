#pragma once
// A host's prize list as a file: opened, read up to its limit, and read as a list.

#include <string>
#include <vector>

#include "game/prize_list.h"

namespace ww {

/// Reads the prize list in the file at path: true with its prizes; false with the reason in
/// whyNot. messages gets the lines to show first: the list's faults, or the note on rounding.
bool readPrizeFile(const std::string& path, std::vector<Prize>& prizes,
                   std::vector<std::string>& messages, std::string& whyNot);

}  // namespace ww
