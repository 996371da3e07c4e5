// Feeds arbitrary text to the replay's script reader and --clock reader: each either reads it
// or names the place of the fault, and what it reads is well formed; every key, clock reading,
// pause and prize line read is written by the recording's writer as text that reads back as the
// same. The first bytes also make a pause and a clock reading of any size, written and read back.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "recording/clock_list.h"
#include "recording/script.h"
#include "recording/script_writer.h"
#include "tests/support/check.h"

namespace {

using std::chrono::milliseconds;
using ww::testing::check;

// Reads a text the writer made; it must read.
ww::Script readWritten(const std::string& text) {
    ww::Script script;
    ww::ScriptError error;
    check(ww::parseScript(text, script, error));
    return script;
}

// The pauses a script holds, without those of no length (the writer leaves them out).
std::vector<ww::KeyPause> lasting(std::vector<ww::KeyPause> pauses) {
    std::erase_if(pauses, [](const ww::KeyPause& pause) { return pause.length.count() == 0; });
    return pauses;
}

// Writes what a script holds as a recording would: its clock readings, then each key after its
// pause; it reads back as the same.
void checkWrittenBack(const ww::Script& script) {
    std::string text;
    std::size_t lineStart = 0;
    for (std::size_t line = 0; line < script.prizeOrigins.size(); ++line) {
        const std::size_t end = script.prizeText.find('\n', lineStart);
        text += ww::prizeScriptText(
            std::string_view(script.prizeText)
                .substr(lineStart, end == std::string::npos ? std::string::npos : end - lineStart));
        lineStart = end + 1;
    }
    for (int reading : script.clock)
        text += ww::clockScriptText(reading);
    std::size_t pause = 0;
    for (std::size_t key = 0; key <= script.keys.size(); ++key) {
        if (pause < script.pauses.size() && script.pauses[pause].keyIndex == key)
            text += ww::pauseScriptText(script.pauses[pause++].length);
        if (key < script.keys.size())
            text += ww::keyScriptText(script.keys[key]);
    }
    const ww::Script again = readWritten(text);
    check(again.keys == script.keys);
    check(again.clock == script.clock);
    check(again.prizeText == script.prizeText);
    check(lasting(again.pauses) == lasting(script.pauses));
}

// A pause of any length, even a negative one, and any clock reading, written and read back.
void checkAnyPauseAndReading(const std::uint8_t* data, std::size_t size) {
    if (size < 11)
        return;
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, sizeof bits);
    const milliseconds pause(static_cast<std::int64_t>(bits));
    const ww::Script paused = readWritten(ww::pauseScriptText(pause) + "x");
    const long long expected =
        (std::clamp(pause, milliseconds(0), ww::longestPause).count() + 5) / 10 * 10;
    check(paused.keys.size() == 1);
    check(paused.pauses.size() == (expected > 0 ? 1u : 0u));
    check(expected == 0 || paused.pauses[0].length.count() == expected);

    const int reading = ((data[8] << 16) | (data[9] << 8) | data[10]) % 8640000;
    check(readWritten(ww::clockScriptText(reading)).clock == std::vector<int>{reading});
}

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
            check(script.pauses[i].length >= milliseconds(0));
            check(script.pauses[i].length <= ww::longestPause);
        }
        checkWrittenBack(script);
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
    checkAnyPauseAndReading(data, size);
    return 0;
}
