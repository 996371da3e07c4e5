#pragma once
// Plays a whole game, or one phase of it, on the headless platform and keeps what the screen
// showed at every wait and at the end.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "screen/headless/headless_platform.h"
#include "screen/screen_internal.h"

namespace ww::testing {

/// One key per byte (code page 437); '\n' is Enter.
std::vector<Key> typed(std::string_view text);

/// The screen at one line entry, key wait or the end.
struct Frame {
    FrameKind kind;
    TextMap text;
    Picture picture;

    /// Row 1..25 as 40 bytes, a blank where no text stands.
    std::string row(int row) const;
    /// The row without its trailing blanks.
    std::string trimmedRow(int row) const;
    /// The bytes of a row from a column on, as many as asked for.
    std::string at(int row, int column, std::size_t length) const;
    int pixel(int x, int y) const { return picture[pixelIndex(x, y)]; }
    /// True when no cell holds text.
    bool textIsEmpty() const;
};

/// The screen as it stands now.
Frame currentFrame();

/// A headless platform that records every frame and counts the wheel's flashes.
class RecordingPlatform : public HeadlessPlatform {
  public:
    RecordingPlatform(std::vector<Key> keys, std::vector<int> clock);
    void show(const ScreenView& view, ShowMoment moment) override;

    std::vector<Frame> frames;
    int flashes = 0;
    std::size_t keysGiven = 0;
};

struct PlayedGame {
    int exitStatus = -1;
    std::vector<Frame> frames;
    std::size_t keysGiven = 0;
    std::size_t keysTaken = 0;
};

/// Plays one whole game with these keys and clock readings (centiseconds since midnight).
PlayedGame playGame(std::vector<Key> keys, std::vector<int> clock);

/// The layer in graphics mode on a recording platform, and a fresh GameState, for one phase.
class PhaseRun {
  public:
    explicit PhaseRun(std::vector<Key> keys = {}, std::vector<int> clock = {0});
    ~PhaseRun();
    PhaseRun(const PhaseRun&) = delete;
    PhaseRun& operator=(const PhaseRun&) = delete;

    /// Runs an action; the exit status when it ended the run, -1 when it returned.
    template <typename Action>
    int run(Action action) {
        try {
            action();
        } catch (const ProgramEnd& end) {
            return end.exitStatus;
        }
        return -1;
    }

    RecordingPlatform platform;
    GameState state;
};

/// The printed form of a whole number: sign place, digits, one blank.
std::string numberText(long value);

}  // namespace ww::testing
