// Lines, boxes, flood fills and circles on the picture, rasterised to the pixel: the wheel's fill
// points rely on these exact pixels to find its sectors closed.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/screen.h"
#include "runtime/screen_internal.h"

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

// The flood fill, a run of a row at a time. Each run is extended to the border (or the picture's
// edge), painted, and the rows beside it are searched for open runs within its extent; towards
// the row it came from, only the part beyond that row's run needs a look.
class SpanFill {
  public:
    SpanFill(int paint, int border)
        : picture_(detail::state().picture.data()),
          paint_(static_cast<std::uint8_t>(paint)),
          border_(static_cast<std::uint8_t>(border)),
          paintBytes_(everyByte(paint_)),
          borderBytes_(everyByte(border_)) {}
    SpanFill(const SpanFill&) = delete;
    SpanFill& operator=(const SpanFill&) = delete;
    // Leaves the mask clear for the next fill: only the rows this one painted.
    ~SpanFill() {
        if (top_ <= bottom_)
            std::fill(painted_.begin() + static_cast<unsigned>(top_) * wordsPerRow,
                      painted_.begin() + static_cast<unsigned>(bottom_ + 1) * wordsPerRow, 0);
        pending_.clear();
    }

    void from(int x, int y) {
        if (!open(row(y), x, y))
            return;
        const Run run = widen(x, y);
        paintRun(y, run);
        look(y + 1, run.left, run.right, 1);
        look(y - 1, run.left, run.right, -1);
        while (!pending_.empty()) {
            const Segment segment = pending_.back();
            pending_.pop_back();
            search(segment);
        }
    }

  private:
    struct Run {
        int left, right;
    };
    // Row y is to be searched from left to right, coming from row y - dy, whose pixels there
    // are painted.
    struct Segment {
        int y, left, right, dy;
    };

    static constexpr std::uint64_t everyByte(std::uint8_t value) {
        return value * 0x0101010101010101u;
    }
    // The top bit of the lowest zero byte of the word is set, and of no byte below it.
    static constexpr std::uint64_t zeroBytes(std::uint64_t word) {
        return (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
    }

    const std::uint8_t* row(int y) const { return picture_ + pixelIndex(0, y); }

    // Open: not the border, and not painted by this fill. Only a pixel in the paint colour can
    // have been painted, so only those ask the mask, which lets the fill end even where the
    // region already holds the paint colour.
    bool open(const std::uint8_t* pixels, int x, int y) const {
        const std::uint8_t colour = pixels[x];
        if (colour != paint_)
            return colour != border_;
        return colour != border_ && !isPainted(static_cast<unsigned>(x), static_cast<unsigned>(y));
    }
    bool isPainted(unsigned x, unsigned y) const {
        return (painted_[y * wordsPerRow + x / 64] >> (x % 64)) & 1;
    }

    // The open run of row y through the open pixel x. To the right, eight pixels at a time
    // while none of them has the border or the paint colour.
    [[gnu::always_inline]] Run widen(int x, int y) const {
        const std::uint8_t* pixels = row(y);
        int left = x;
        while (left > 0 && open(pixels, left - 1, y))
            --left;
        int right = x;
        while (std::endian::native == std::endian::little && right + 8 < pictureWidth) {
            std::uint64_t eight;
            std::memcpy(&eight, pixels + right + 1, sizeof eight);  // the lowest byte first
            const std::uint64_t stops =
                zeroBytes(eight ^ borderBytes_) | zeroBytes(eight ^ paintBytes_);
            if (stops == 0) {
                right += 8;
                continue;
            }
            right += std::countr_zero(stops) / 8;
            if (!open(pixels, right + 1, y))
                return {left, right};
            ++right;  // a pixel of the paint colour that this fill has not painted
        }
        while (right < pictureWidth - 1 && open(pixels, right + 1, y))
            ++right;
        return {left, right};
    }

    // Queues row y between left and right when it lies in the picture and has an open pixel
    // there, from the first one on.
    [[gnu::always_inline]] void look(int y, int left, int right, int dy) {
        if (y < 0 || y >= pictureHeight)
            return;
        const std::uint8_t* pixels = row(y);
        while (left <= right && !open(pixels, left, y))
            ++left;
        if (left <= right)
            pending_.push_back({y, left, right, dy});
    }

    void search(const Segment& s) {
        const std::uint8_t* pixels = row(s.y);
        for (int x = s.left; x <= s.right; ++x) {
            if (!open(pixels, x, s.y))
                continue;
            const Run run = widen(x, s.y);
            paintRun(s.y, run);
            look(s.y + s.dy, run.left, run.right, s.dy);
            if (run.left < s.left - 1)
                look(s.y - s.dy, run.left, s.left - 2, -s.dy);
            if (run.right > s.right + 1)
                look(s.y - s.dy, s.right + 2, run.right, -s.dy);
            x = run.right + 1;
        }
    }

    [[gnu::always_inline]] void paintRun(int y, Run run) {
        std::memset(picture_ + pixelIndex(run.left, y), paint_,
                    static_cast<std::size_t>(run.right - run.left + 1));
        std::uint64_t* words = painted_.data() + static_cast<unsigned>(y) * wordsPerRow;
        const auto left = static_cast<unsigned>(run.left), right = static_cast<unsigned>(run.right);
        const std::uint64_t fromLeft = ~std::uint64_t{0} << (left % 64);
        const std::uint64_t toRight = ~std::uint64_t{0} >> (63 - right % 64);
        if (left / 64 == right / 64) {
            words[left / 64] |= fromLeft & toRight;
        } else {
            words[left / 64] |= fromLeft;
            for (unsigned word = left / 64 + 1; word < right / 64; ++word)
                words[word] = ~std::uint64_t{0};
            words[right / 64] |= toRight;
        }
        top_ = std::min(top_, y);
        bottom_ = std::max(bottom_, y);
        // The cells drawn into no longer hold text.
        std::uint8_t* cells = detail::state().text.data() + cellIndex(y / cellSize + 1, 1);
        for (int column = run.left / cellSize; column <= run.right / cellSize; ++column)
            cells[column] = noText;
    }

    static constexpr unsigned wordsPerRow = pictureWidth / 64;
    static_assert(pictureWidth % 64 == 0);

    std::uint8_t* picture_;
    std::uint8_t paint_, border_;
    std::uint64_t paintBytes_, borderBytes_;
    int top_ = pictureHeight, bottom_ = -1;
    // Kept from fill to fill: the wheel fills its eight sectors twenty times a spin.
    static inline std::array<std::uint64_t, wordsPerRow * pictureHeight> painted_{};
    static inline std::vector<Segment> pending_;
};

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
    SpanFill fill(drawingColour(paint), drawingColour(border));
    fill.from(x, y);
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
