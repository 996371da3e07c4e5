// Lines, boxes, flood fills and circles on the picture, rasterised to the pixel: the wheel's fill
// points rely on these exact pixels to find its sectors closed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "screen/screen.h"
#include "screen/screen_internal.h"

namespace ww {
namespace {

// -1 is the foreground colour; the picture keeps colour numbers 0..15 only.
int drawingColour(int colour) {
    return colour == -1 ? foregroundColour : (colour & 15);
}

// floor(numerator / denominator) for a positive denominator.
long long floorDivide(long long numerator, long long denominator) {
    long long quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0)
        --quotient;
    return quotient;
}

// The range of steps t = 0..steps whose coordinate start + direction * t lies in 0..limit - 1.
struct StepRange {
    long long first, last;
};
StepRange visibleSteps(long long start, int direction, long long steps, int limit) {
    long long first = 0;
    long long last = steps;
    if (direction > 0) {
        first = std::max(first, -start);
        last = std::min(last, limit - 1 - start);
    } else {
        first = std::max(first, start - (limit - 1));
        last = std::min(last, start);
    }
    return {first, last};
}

// The minor coordinate advances as soon as the exact line is a quarter pixel past the current
// one: offset(t) = floor(t * minor / major + 3/4). Only the steps inside the picture are
// visited, so far-off end points cost nothing.
void rasteriseLine(int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const long long dx = static_cast<long long>(x2) - x1;
    const long long dy = static_cast<long long>(y2) - y1;
    const int s = dy < 0 ? -1 : 1;
    const long long ady = dy < 0 ? -dy : dy;
    const auto offset = [](long long t, long long minor, long long major) {
        return major == 0 ? 0 : floorDivide(4 * t * minor + 3 * major, 4 * major);
    };
    if (ady < dx) {
        const StepRange range = visibleSteps(x1, 1, dx, pictureWidth);
        for (long long t = range.first; t <= range.last; ++t) {
            const long long y = y1 + s * offset(t, ady, dx);
            if (y >= 0 && y < pictureHeight) {
                detail::setPixel(static_cast<int>(x1 + t), static_cast<int>(y), colour);
            }
        }
    } else {
        // Also the vertical run (dx = 0), whose offset is always 0.
        const StepRange range = visibleSteps(y1, s, ady, pictureHeight);
        for (long long t = range.first; t <= range.last; ++t) {
            const long long x = x1 + offset(t, dx, ady);
            if (x >= 0 && x < pictureWidth) {
                detail::setPixel(static_cast<int>(x), static_cast<int>(y1 + s * t), colour);
            }
        }
    }
}

// Vertical distances shrink by 213/256, rounded with halves up, so the circle looks round at 4:3.
int aspect(int t) {
    return (213 * t + 128) / 256;
}

}  // namespace

void drawLine(int x1, int y1, int x2, int y2, int colour) {
    rasteriseLine(x1, y1, x2, y2, drawingColour(colour));
    detail::state().lastPoint = {x2, y2};
}

void drawBox(int x1, int y1, int x2, int y2, int colour) {
    const int c = drawingColour(colour);
    rasteriseLine(x1, y1, x2, y1, c);
    rasteriseLine(x1, y2, x2, y2, c);
    rasteriseLine(x1, y1, x1, y2, c);
    rasteriseLine(x2, y1, x2, y2, c);
    detail::state().lastPoint = {x2, y2};
}

void floodFill(int x, int y, int paint, int border) {
    detail::state().lastPoint = {x, y};
    if (!detail::insidePicture(x, y))
        return;
    if (border == -1)
        border = paint;
    paint = drawingColour(paint);
    border = drawingColour(border);
    if (detail::pixelAt(x, y) == border)
        return;

    // The visited map lets the fill end even where the region already holds the paint colour.
    std::vector<bool> visited(pictureWidth * pictureHeight, false);
    const auto open = [&](int px, int py) {
        return !visited[pixelIndex(px, py)] && detail::pixelAt(px, py) != border;
    };
    std::vector<Point> seeds{{x, y}};
    while (!seeds.empty()) {
        const Point seed = seeds.back();
        seeds.pop_back();
        if (!open(seed.x, seed.y))
            continue;
        int left = seed.x;
        while (left > 0 && open(left - 1, seed.y))
            --left;
        int right = seed.x;
        while (right < pictureWidth - 1 && open(right + 1, seed.y))
            ++right;
        for (int px = left; px <= right; ++px) {
            visited[pixelIndex(px, seed.y)] = true;
            detail::setPixel(px, seed.y, paint);
        }
        for (int row : {seed.y - 1, seed.y + 1}) {
            if (row < 0 || row >= pictureHeight)
                continue;
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                const bool here = open(px, row);
                if (here && !inRun)
                    seeds.push_back({px, row});
                inRun = here;
            }
        }
    }
}

void drawCircle(int x, int y, Single radius, int colour) {
    if (radius < 0 || colour < -1)
        stopWithError(detail::illegalCallMessage);
    const double rounded = std::nearbyint(static_cast<double>(radius));  // ties to even
    if (!(rounded < 32768.0))
        stopWithError(detail::overflowMessage);
    const int r = static_cast<int>(rounded);
    const int c = drawingColour(colour);

    const auto plot = [&](int across, int down) {
        detail::setPixel(x + across, y + down, c);
        detail::setPixel(x - across, y + down, c);
        detail::setPixel(x + across, y - down, c);
        detail::setPixel(x - across, y - down, c);
    };
    int u = 0;
    int v = r;
    int d = 1 - r;
    for (;;) {
        plot(v, aspect(u));
        plot(u, aspect(v));
        if (u >= v)
            break;
        if (d < 0) {
            d += 2 * u + 3;
        } else {
            d += 2 * (u - v) + 5;
            --v;
        }
        ++u;
    }
    detail::state().lastPoint = {x, y};
}

}  // namespace ww
