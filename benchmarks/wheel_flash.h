#pragma once
// One flash of the wheel's sectors, shared by the benchmarks that draw it.

#include "game/wheel.h"
#include "screen/screen_internal.h"

namespace ww {

/// One flash's fills: each of the eight sectors in the next colour after colour.
inline void flashSectors(int& colour) {
    for (const Point& point : sectorFillPoints) {
        colour = colour % 15 + 1;
        floodFill(point.x, point.y, colour, 0);
    }
}

}  // namespace ww
