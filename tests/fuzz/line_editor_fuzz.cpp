// Types arbitrary key sequences into line entries of every kind, started anywhere on the
// screen, and into the editor's key rules alone. The run must end only by ProgramEnd (keys
// used up, or Ctrl+C confirmed), and the screen must still show exactly the text it records.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "runtime/line_editor.h"
#include "runtime/screen_internal.h"
#include "tests/support/check.h"
#include "tests/support/frame.h"
#include "tests/support/keys.h"

namespace {

using ww::testing::check;

void checkEditCursor(const ww::ScreenView& view) {
    if (!view.editCursor)
        return;
    check(view.editCursor->row >= 1 && view.editCursor->row <= ww::textRows);
    check(view.editCursor->column >= 1 && view.editCursor->column <= ww::textColumns);
}

// Nothing but text is drawn here, so every cell must show its recorded glyph, or be black.
void checkScreenMatchesText() {
    const ww::ScreenState& screen = ww::screenState();
    check(screen.cursorRow >= 1 && screen.cursorRow <= ww::textRows);
    check(screen.cursorColumn >= 1 && screen.cursorColumn <= ww::textColumns + 1);
    const ww::ScreenView view{screen.picture, screen.text, std::nullopt};
    check(ww::testing::cellsNotShowingTheirText(view, true).empty());
}

void runEntries(const std::vector<ww::Key>& keys, int row, int column, int kind) {
    ww::HeadlessPlatform platform(
        keys, {0}, [](const ww::ScreenView& view, ww::FrameKind) { checkEditCursor(view); });
    ww::attachPlatform(platform);
    ww::setGraphicsMode();
    ww::locate(row, column);
    try {
        for (;;) {
            switch (kind) {
                case 0: {
                    ww::Integer16 count = 0;
                    ww::inputLine("ANZAHL DER MITSPIELER (1-4)", count);
                    break;
                }
                case 1: {
                    ww::Single guess = 0;
                    ww::inputLine("", guess);
                    break;
                }
                default: {
                    ww::ByteString name;
                    ww::inputLine("", name);
                    check(name.size() <= ww::maximumLineLength);
                    break;
                }
            }
        }
    } catch (const ww::ProgramEnd& end) {
        // Keys used up, or Ctrl+C and the key that confirmed it.
        if (end.exitStatus != 0)
            check(end.exitStatus == ww::HeadlessPlatform::keysUsedUpStatus &&
                  platform.keysTaken() == keys.size());
    }
    checkScreenMatchesText();
}

void runKeyRules(const std::vector<ww::Key>& keys) {
    ww::EditedLine line;
    for (const ww::Key& key : keys) {
        const ww::ByteString before = line.text;
        const ww::KeyEffect effect = ww::applyKey(line, key);
        check(line.text.size() <= ww::maximumLineLength);
        check(line.position <= line.text.size());
        if (effect == ww::KeyEffect::refused || effect == ww::KeyEffect::ignored)
            check(line.text == before);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const int row = 1 + data[0] % ww::textRows;
    const int column = 1 + data[1] % ww::textColumns;
    const int kind = data[2] % 3;
    const std::vector<ww::Key> keys = ww::testing::keysFromBytes(data + 3, size - 3);
    runEntries(keys, row, column, kind);
    runKeyRules(keys);
    return 0;
}
