// Line entries with their conversion and re-ask, and the waits for one key.

#include "runtime/line_conversion.h"
#include "runtime/line_editor.h"
#include "runtime/screen_internal.h"

namespace ww {
namespace {

// Reads whole lines and single keys for the game. Each inputLine overload runs the same loop with
// its own converter: the prompt is printed, editLine collects the line, and the loop repeats until
// the converter accepts it. readKey and waitForKey share keyText's form, in which a key without a
// character code becomes a zero byte followed by its scan code. The announce functions pass their
// values straight to the platform.
ByteString keyText(Key key) {
    if (key.code != 0)
        return ByteString(1, static_cast<char>(key.code));
    return ByteString{'\0', static_cast<char>(key.scan)};
}

template <typename Target>
void inputLineInto(std::string_view prompt, Target& target,
                   Conversion (*convert)(std::string_view, Target&)) {
    for (;;) {
        // The prompt goes out glyph by glyph, without printText's fit rule, so a long one starts
        // where the cursor stands and wraps at column 40.
        for (char byte : prompt)
            writeGlyph(static_cast<std::uint8_t>(byte));
        writeGlyph('?');
        writeGlyph(' ');
        const ByteString line = editLine();
        lineEnd();
        const Conversion result = convert(line, target);
        if (result == Conversion::accepted)
            return;
        // The cursor is already at column 1 here, so this leaves an empty row above the messages.
        lineEnd();
        if (result == Conversion::tooLarge)
            printText(detail::overflowMessage, true);
        printText("Korrigieren Sie die Eingabe", true);
    }
}

}  // namespace

void inputLine(std::string_view prompt, Integer16& target) {
    inputLineInto(prompt, target, convertToInteger);
}

void inputLine(std::string_view prompt, Single& target) {
    inputLineInto(prompt, target, convertToSingle);
}

void inputLine(std::string_view prompt, ByteString& target) {
    inputLineInto(prompt, target, convertToString);
}

void announceLineEntry(int player) {
    detail::platform().nextLineEntry(player);
}

void announceKeyWait(int player) {
    detail::platform().nextKeyWait(player);
}

void announcePlayerCount(int count) {
    detail::platform().playerCountTaken(count);
}

void announcePlayerName(int player, std::string_view name) {
    detail::platform().playerNamed(player, name);
}

ByteString readKey() {
    const std::optional<Key> key = detail::platform().pollKey();
    return key ? keyText(*key) : ByteString();
}

void waitForKey(std::string_view key) {
    Platform& machine = detail::platform();
    detail::present(PresentMoment::keyWait);
    Key typed = machine.waitKey();
    // The whole text is compared, so key must have keyText's one or two bytes; an empty one would
    // never match.
    while (keyText(typed) != key) {
        // Keys typed ahead are taken without presenting the unchanged picture again for each.
        std::optional<Key> next = machine.pollKey();
        if (!next) {
            detail::present(PresentMoment::keyRead);
            next = machine.waitKey();
        }
        typed = *next;
    }
}

}  // namespace ww
