// Feeds the terminal's key decoder arbitrary mixes of characters, ncurses key codes and pauses,
// and checks that every key it hands on is one the runtime can take.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <variant>

#include "backends/terminal/terminal_keys.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkEvent(const ww::terminal::KeyEvent& event) {
    if (const auto* key = std::get_if<ww::Key>(&event))
        check(key->code == 0 || key->scan == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Codes as the platform might learn them for the named capabilities.
    std::map<int, std::uint8_t> extraCodes;
    int code = 0x220;
    for (const auto& capability : ww::terminal::namedKeyCapabilities())
        extraCodes[code++] = capability.scan;

    ww::terminal::KeyDecoder decoder(extraCodes);
    for (std::size_t i = 0; i < size;) {
        const std::uint8_t op = data[i++];
        auto next = [&]() -> unsigned { return i < size ? data[i++] : 0u; };
        switch (op % 8) {
            case 0: {  // any 32-bit value as a wide character
                char32_t character = 0;
                for (int byte = 0; byte < 4; ++byte)
                    character = (character << 8) | next();
                if (auto event = ww::terminal::characterKeyEvent(character))
                    checkEvent(*event);
                decoder.feedCharacter(character);
                break;
            }
            case 1: {  // any key code
                const int keyCode = static_cast<int>((next() << 8) | next());
                if (auto event = ww::terminal::functionKeyEvent(keyCode, extraCodes))
                    checkEvent(*event);
                decoder.feedFunctionKey(keyCode);
                break;
            }
            case 2:
                decoder.feedPause();
                break;
            default:  // the plain bytes a terminal sends, escape sequences among them
                decoder.feedCharacter(static_cast<char32_t>(next()));
                break;
        }
        // The platform takes the events as they come.
        auto& events = decoder.events();
        while (!events.empty()) {
            checkEvent(events.front());
            events.pop_front();
        }
    }
    decoder.feedPause();
    check(decoder.events().size() <= 1);
    return 0;
}
