/*
 * Keeps the layer attached to a recording platform for a PhaseRun's lifetime, and formats numbers
 * as printed.
 */
#include "tests/game/game_driver.h"

#include <utility>

namespace ww::testing {

PhaseRun::PhaseRun(std::vector<Key> keys, std::vector<int> clock)
    : platform(std::move(keys), std::move(clock)) {
    attachPlatform(platform);
    setGraphicsMode();
}

PhaseRun::~PhaseRun() {
    closeScreen();
}

std::string numberText(long value) {
    // 7 gives " 7 " and -12 gives "-12 ".
    return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

}  // namespace ww::testing
