// Plays whole games from arbitrary key sequences and clock readings on the headless platform:
// every run must end through ProgramEnd, with the game's own status or with the keys used up.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "game/game_state.h"
#include "tests/support/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    // The first three bytes pick the clock reading in hundredths of a second since midnight.
    const int clock = ((data[0] << 16) | (data[1] << 8) | data[2]) % 8640000;
    // A zero byte makes the next byte a scan code; every other byte is a character key.
    const std::vector<ww::Key> keys = ww::testing::keysFromBytes(data + 3, size - 3);
    ww::HeadlessPlatform platform(keys, {clock});
    const int status = ww::runProgram(platform);
    if (status != 0 && status != ww::HeadlessPlatform::keysUsedUpStatus)
        std::abort();
    return 0;
}
