// The text screen: the picture with its 25 x 40 grid, printing, wrapping and scrolling.

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "platform/font.h"
#include "platform/platform.h"
#include "runtime/screen.h"
#include "runtime/screen_internal.h"

namespace ww {
namespace {

// Holds the runtime's single screen state and turns printed text into pixels and text map entries.
// printText applies fitRule, then writeGlyph draws each byte and lineEnd moves to the next row or
// scrolls. Drawing changes memory only; the platform sees it when present hands over currentView.
// attachPlatform has to come first, since platform() throws without one, and then setGraphicsMode,
// which opens the display and resets the state. A fatal stop prints its message, waits for a key,
// closes the screen and leaves by throwing ProgramEnd.
constexpr int lastScrollingRow = 24;
constexpr int pendingWrapColumn = textColumns + 1;
constexpr Point homePoint{160, 100};
constexpr auto fatalPause = std::chrono::milliseconds(500);
// A calm flash lasts longer than a third of a second, with room for a display's late frame.
constexpr auto usualFlashTime = std::chrono::milliseconds(60);
constexpr auto calmFlashTime = std::chrono::milliseconds(350);

// The eight pixels of every possible glyph row, so that a glyph is drawn a row at a time.
using GlyphRow = std::array<std::uint8_t, cellSize>;
constexpr std::array<GlyphRow, 256> glyphRows = [] {
    std::array<GlyphRow, 256> rows{};
    for (int bits = 0; bits < 256; ++bits) {
        for (int x = 0; x < cellSize; ++x) {
            // Bit 7 is the leftmost pixel: 0x80 sets only x = 0.
            const bool set = (bits >> (7 - x)) & 1;
            rows[static_cast<std::size_t>(bits)][static_cast<std::size_t>(x)] =
                set ? foregroundColour : backgroundColour;
        }
    }
    return rows;
}();

ScreenState theState;
Platform* thePlatform = nullptr;
std::optional<EditCursor> theEditCursor;
std::optional<EditedText> theEditedText;
// One stamp per text cell, taken from theWriteCount when a glyph is drawn there, so a higher stamp
// means a later write; 0 marks a cell without one since the screen opened or its row scrolled in.
WriteStamps theWrites{};
std::uint64_t theWriteCount = 0;
long theScrollCount = 0;
FlashPace theFlashPace = FlashPace::usual;

// Rows 1..24 move up one text row, pictures included; row 24 comes in empty.
void scrollUp() {
    auto& picture = theState.picture;
    constexpr int rowBytes = cellSize * pictureWidth;
    // Source and destination overlap, hence memmove. The 23 rows below the first move up, and row
    // 25 lies outside the range and stays put.
    std::memmove(picture.data(), picture.data() + rowBytes,
                 static_cast<std::size_t>((lastScrollingRow - 1) * rowBytes));
    std::fill_n(picture.begin() + (lastScrollingRow - 1) * rowBytes, rowBytes, backgroundColour);
    auto& text = theState.text;
    std::memmove(text.data(), text.data() + textColumns,
                 static_cast<std::size_t>((lastScrollingRow - 1) * textColumns));
    std::fill_n(text.begin() + (lastScrollingRow - 1) * textColumns, textColumns, noText);
    // The stamps travel with their cells, so they still match the text map after a scroll.
    std::copy(theWrites.begin() + textColumns, theWrites.begin() + lastScrollingRow * textColumns,
              theWrites.begin());
    std::fill_n(theWrites.begin() + (lastScrollingRow - 1) * textColumns, textColumns, 0);
    ++theScrollCount;
}

}  // namespace

namespace detail {

ScreenState& state() {
    return theState;
}

Platform& platform() {
    if (thePlatform == nullptr)
        throw std::logic_error("the runtime has no platform");
    return *thePlatform;
}

void setPixel(int x, int y, int colour) {
    if (!insidePicture(x, y))
        return;
    theState.picture[pixelIndex(x, y)] = static_cast<std::uint8_t>(colour);
    // Text cells count from 1: the pixel x = 8, y = 15 clears the entry of row 2, column 2.
    theState.text[cellIndex(y / cellSize + 1, x / cellSize + 1)] = noText;
}

void drawGlyphAt(int row, int column, std::uint8_t code) {
    const Glyph& glyph = fontGlyph(code);
    const int left = (column - 1) * cellSize;
    const int top = (row - 1) * cellSize;
    for (int y = 0; y < cellSize; ++y) {
        const GlyphRow& pixels = glyphRows[glyph[static_cast<std::size_t>(y)]];
        // The row's clear pixels are copied too, so a glyph replaces whatever was in its cell. Row
        // and column are not checked here; the caller must keep them inside the grid.
        std::memcpy(&theState.picture[pixelIndex(left, top + y)], pixels.data(), pixels.size());
    }
    theState.text[cellIndex(row, column)] = code;
    theWrites[cellIndex(row, column)] = ++theWriteCount;
}

long scrollCount() {
    return theScrollCount;
}

void setEditCursor(std::optional<EditCursor> cursor, std::optional<EditedText> edited) {
    theEditCursor = cursor;
    theEditedText = edited;
}

void present(PresentMoment moment) {
    platform().present(currentView(), moment);
}

void confirmAndStop() {
    printText(
        "Beliebige Taste zum Fortsetzen dr\x81"
        "cken",
        false);
    Platform& machine = platform();
    // Keys are discarded before the pause and again after it, so that only a key typed once the
    // message has stood for the pause can end it.
    machine.discardTypedKeys();
    present(PresentMoment::pause);
    machine.hold(fatalPause);
    machine.discardTypedKeys();
    present(PresentMoment::keyWait);
    machine.waitKey();
    lineEnd();
    closeScreen();
    throw ProgramEnd(0, "the game stopped with an error");
}

}  // namespace detail

void attachPlatform(Platform& platform) {
    // Only the address is kept, so the platform must outlive every use of the runtime.
    thePlatform = &platform;
    detail::restartRandom();
}

const ScreenState& screenState() {
    return theState;
}

ScreenView currentView() {
    return ScreenView{theState.picture, theState.text, theEditCursor, theEditedText, &theWrites};
}

void setGraphicsMode() {
    detail::platform().open();
    theState = ScreenState{};
    // Set only after open() has returned; until then closeScreen has nothing to give back on a
    // first start.
    theState.active = true;
    theEditCursor.reset();
    theEditedText.reset();
    theWrites.fill(0);
}

void clearScreen() {
    theState.picture.fill(backgroundColour);
    theState.text.fill(noText);
    theState.cursorRow = 1;
    theState.cursorColumn = 1;
    theState.lastPoint = homePoint;
}

void locate(int row, int column) {
    if (row < 1 || row > textRows || column < 1 || column > textColumns) {
        stopWithError(detail::illegalCallMessage);
    }
    theState.cursorRow = row;
    theState.cursorColumn = column;
}

void writeGlyph(std::uint8_t code) {
    // The wrap waits for the next glyph, so a text ending exactly in column 40 with a newline
    // moves down one row, not two.
    if (theState.cursorColumn == pendingWrapColumn)
        lineEnd();
    detail::drawGlyphAt(theState.cursorRow, theState.cursorColumn, code);
    ++theState.cursorColumn;
}

void lineEnd() {
    theState.cursorColumn = 1;
    // From row 25 the cursor also lands on row 24, and what was printed on row 25 remains.
    if (theState.cursorRow >= lastScrollingRow) {
        scrollUp();
        theState.cursorRow = lastScrollingRow;
    } else {
        ++theState.cursorRow;
    }
}

void fitRule(std::size_t length) {
    // At column 35 there is room for 6 characters, so an item of 7 goes to the next line. In the
    // pending column the room is 0. At column 1 a longer item starts at once and wraps as it is
    // written.
    const auto room = static_cast<std::size_t>(pendingWrapColumn - theState.cursorColumn);
    if (length > room && theState.cursorColumn > 1)
        lineEnd();
}

void printText(std::string_view text, bool newline) {
    fitRule(text.size());
    for (char byte : text)
        writeGlyph(static_cast<std::uint8_t>(byte));
    if (newline)
        lineEnd();
}

void printNumber(Single value, bool newline) {
    printText(formatNumber(value), newline);
}

void printNumber(Integer16 value, bool newline) {
    printText(formatNumber(value), newline);
}

void closeScreen() {
    if (!theState.active)
        return;
    // Cleared before anything that can throw, so a second call returns at once and the platform is
    // closed only once.
    theState.active = false;
    theEditCursor.reset();
    theEditedText.reset();
    Platform& machine = detail::platform();
    try {
        machine.present(currentView(), PresentMoment::end);
    } catch (...) {
        // The display is given back even when the last picture cannot be presented; the exception
        // then goes on to the caller.
        machine.close();
        throw;
    }
    machine.close();
}

void stopWithError(std::string_view message) {
    // Without an open screen there is nowhere to show the message or wait for a key, so the run
    // ends directly.
    if (!theState.active)
        throw ProgramEnd(0, "an error stopped the game before its screen was open");
    lineEnd();
    printText(message, false);
    lineEnd();
    lineEnd();
    detail::confirmAndStop();
}

void presentFlash() {
    detail::present(PresentMoment::flash);
    detail::platform().hold(theFlashPace == FlashPace::calm ? calmFlashTime : usualFlashTime);
}

void setFlashPace(FlashPace pace) {
    theFlashPace = pace;
}

}  // namespace ww
