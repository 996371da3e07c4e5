// Feeds arbitrary text to the replay's script reader and --clock reader: each either reads it
// or names the place of the fault, and what it reads is well formed; every key read is written
// by the recording's writer as text that reads back as that key.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "screen/script/clock_list.h"
#include "screen/script/script.h"
#include "screen/script/script_writer.h"
#include "tests/support/check.h"

namespace {

using ww::testing::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    ww::Script script;
    ww::ScriptError error;
    if (ww::parseScript(text, script, error)) {
        check(script.keys.size() <= size);
        for (const ww::Key& key : script.keys) {
            check(key.code == 0 || key.scan == 0);
            // A recording writes every key so that the script reads it back as the same key.
            std::vector<ww::Key> again;
            ww::ScriptError none;
            check(ww::parseScript(ww::keyScriptText(key), again, none));
            check(again.size() == 1 && again[0] == key);
        }
        for (int reading : script.clock)
            check(reading >= 0 && reading < 8640000);
        for (std::size_t i = 0; i < script.pauses.size(); ++i) {
            check(script.pauses[i].keyIndex <= script.keys.size());
            check(i == 0 || script.pauses[i - 1].keyIndex < script.pauses[i].keyIndex);
        }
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
