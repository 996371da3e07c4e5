#pragma once
// The runtime: everything the game needs of its display and keyboard. The game draws and reads
// only through these operations; the runtime owns the one ScreenState.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace ww {

class Platform;

using Single = float;
using Integer16 = std::int16_t;
/// Text in code page 437, one byte a character.
using ByteString = std::string;

inline constexpr int foregroundColour = 15;
inline constexpr int backgroundColour = 0;

struct Point {
    int x, y;
    friend bool operator==(const Point&, const Point&) = default;
};

struct ScreenState {
    Picture picture{};
    TextMap text{};
    int cursorRow = 1;
    int cursorColumn = 1;  // 41 is pendingWrap: column 40 written, the line not yet ended
    Point lastPoint{160, 100};
    bool active = false;  // between setGraphicsMode and closeScreen
};

// ---- Binding the runtime to a platform -----------------------------------------------------

/// Starts a run on this platform: the runtime draws and reads through it until the next call, and
/// the random generator starts from its start seed. The app does this once before runGame.
void attachPlatform(Platform& platform);

// ---- Text screen ---------------------------------------------------------------------------

/// Takes over the display: the 320 x 200 picture, all black, cursor at row 1, column 1.
void setGraphicsMode();
/// Sets every pixel to the background colour and puts the cursor home.
void clearScreen();
/// Moves the text cursor to row 1..25, column 1..40.
void locate(int row, int column);
/// Prints a text at the cursor by the fit and wrap rules, then a line end if asked.
void printText(std::string_view text, bool newline);
/// Prints a single in the game's number format.
void printNumber(Single value, bool newline);
/// Prints a 16-bit integer in the game's number format.
void printNumber(Integer16 value, bool newline);
/// Gives the display back; the last act of every run.
void closeScreen();
/// The fatal stop: shows the message, waits for a key, gives the display back, ends the run.
[[noreturn]] void stopWithError(std::string_view message);

/// Presents the picture and keeps it for one wheel flash.
void presentFlash();

/// How long each wheel flash is held: as always, or calm, for players who are sensitive to
/// flashing: at most three flashes in any second. The pictures are the same either way.
enum class FlashPace { usual, calm };
/// Sets the pace of the flashes from now on; usual until set.
void setFlashPace(FlashPace pace);

// ---- Keyboard ------------------------------------------------------------------------------

/// Reads one line into a 16-bit integer, asking again until the line converts.
void inputLine(std::string_view prompt, Integer16& target);
/// Reads one line into a single, asking again until the line converts.
void inputLine(std::string_view prompt, Single& target);
/// Reads one line into a string, asking again until the line converts.
void inputLine(std::string_view prompt, ByteString& target);
/// The next waiting key at once: "" for none, one byte for a character, "\0" + scan code else.
ByteString readKey();
/// Waits until exactly this key is typed; every other key is ignored.
void waitForKey(std::string_view key);
/// A line entry that any player may answer, as announceLineEntry takes it.
inline constexpr int anyPlayer = 0;
/// Says whose line entry comes next (a player 1..4, or anyPlayer); changes nothing on screen.
void announceLineEntry(int player);
/// Says whose key the next key wait is for (a player 1..4, or anyPlayer); changes nothing on
/// screen.
void announceKeyWait(int player);
/// Says how many players the game has, once accepted; changes nothing on screen.
void announcePlayerCount(int count);
/// Says a player's name, once entered; changes nothing on screen.
void announcePlayerName(int player, std::string_view name);

// ---- Graphics ------------------------------------------------------------------------------

/// A one-pixel line, both ends included (colour -1 is white).
void drawLine(int x1, int y1, int x2, int y2, int colour);
/// The outline of the rectangle with these opposite corners.
void drawBox(int x1, int y1, int x2, int y2, int colour);
/// Fills the 4-connected region around (x, y) bounded by the border colour (-1: the paint).
void floodFill(int x, int y, int paint, int border);
/// A circle drawn for the 4:3 picture, so it is 213/256 as high as wide.
void drawCircle(int x, int y, Single radius, int colour);

// ---- Random numbers and rounding -----------------------------------------------------------

/// Advances the generator and returns its new value in [0, 1).
Single nextRandom();
/// Sets bits 8..23 of the seed from the top two words of the value's bit pattern.
void seedRandom(double value);
/// The local time of day in seconds, to hundredths, rounded once to a single.
Single secondsSinceMidnight();
/// The largest whole number not above x.
double floorToInt(double x);
/// x rounded to a 16-bit integer, ties to even; stops with "Überlauf" outside the range.
Integer16 roundToInt(double x);

}  // namespace ww
