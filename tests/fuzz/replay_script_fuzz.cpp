// Feeds arbitrary text to the replay's script reader and --clock reader: each either reads it
// or names the place of the fault, and what it reads is well formed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/check.h"
#include "tools/replay/clock_list.h"
#include "tools/replay/script.h"

namespace {

using ww::testing::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::vector<ww::Key> keys;
    ww::ScriptError error;
    if (ww::parseScript(text, keys, error)) {
        check(keys.size() <= size);
        for (const ww::Key& key : keys)
            check(key.code == 0 || key.scan == 0);
    } else {
        check(error.line >= 1 && error.column >= 1 && !error.message.empty());
    }

    std::vector<int> centiseconds;
    std::string clockError;
    if (ww::parseClockList(text, centiseconds, clockError)) {
        check(!centiseconds.empty());
        for (int reading : centiseconds)
            check(reading >= 0 && reading < 8640000);
    } else {
        check(!clockError.empty());
    }
    return 0;
}
