#pragma once
// The wheel drawn and flashed as the game does it, shared by the benchmarks that draw it.

#include "backends/headless/headless_platform.h"
#include "game/game_state.h"
#include "game/wheel.h"
#include "runtime/screen_internal.h"

namespace ww {

/// One flash's fills: each of the eight sectors in the next colour after colour.
inline void flashSectors(int& colour) {
    for (const Point& point : sectorFillPoints) {
        colour = colour % 15 + 1;
        floodFill(point.x, point.y, colour, 0);
    }
}

/// The wheel drawn on a headless screen, which is closed again at the end of the scope.
class DrawnWheel {
  public:
    DrawnWheel() {
        attachPlatform(platform_);
        setGraphicsMode();
        drawWheel(state_);
    }
    ~DrawnWheel() { closeScreen(); }
    DrawnWheel(const DrawnWheel&) = delete;
    DrawnWheel& operator=(const DrawnWheel&) = delete;

  private:
    HeadlessPlatform platform_{{}, {}};
    GameState state_;
};

/// The picture before and after something the game draws.
struct PictureChange {
    Picture before{}, after{};
};

/// The wheel after its first flash, and after the flash that follows.
inline PictureChange wheelFlashPictures() {
    const DrawnWheel wheel;
    int colour = 1;
    flashSectors(colour);
    PictureChange pictures;
    pictures.before = screenState().picture;
    flashSectors(colour);
    pictures.after = screenState().picture;
    return pictures;
}

}  // namespace ww
