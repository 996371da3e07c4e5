#include "show/picture_update.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>

namespace ww::show {
namespace {

constexpr int cellBytes = cellSize * cellSize / 2;
constexpr std::size_t cellEntry = 2 + cellBytes;
constexpr std::size_t wholeSize = 1 + pictureWidth * pictureHeight / 2;
// Rows 1..24 scroll, row 25 never does.
constexpr int scrollingRows = textRows - 1;
// With this many changed cells or fewer, a scroll is not worth looking for.
constexpr std::size_t cellsBeforeScroll = 4;

bool cellDiffers(const Picture& before, const Picture& after, int row, int column) {
    for (int y = row * cellSize; y < (row + 1) * cellSize; ++y) {
        const int at = pixelIndex(column * cellSize, y);
        if (std::memcmp(&before[at], &after[at], cellSize) != 0)
            return true;
    }
    return false;
}

// Whether text row rowAfter of after holds the pixels of text row rowBefore of before.
bool sameRow(const Picture& before, int rowBefore, const Picture& after, int rowAfter) {
    return std::memcmp(&before[pixelIndex(0, rowBefore * cellSize)],
                       &after[pixelIndex(0, rowAfter * cellSize)], pictureWidth * cellSize) == 0;
}

bool blackRow(const Picture& picture, int row) {
    const auto start = picture.begin() + pixelIndex(0, row * cellSize);
    return std::all_of(start, start + pictureWidth * cellSize,
                       [](std::uint8_t pixel) { return pixel == 0; });
}

// The number of text rows by which the scrolling rows of before moved up to give the most rows
// of after, counting the rows that came in black; 0 where none beats the rows left in place.
int likelyScroll(const Picture& before, const Picture& after) {
    std::array<bool, scrollingRows> black{};
    for (int row = 0; row < scrollingRows; ++row)
        black[row] = blackRow(after, row);
    int best = 0, bestRows = -1;
    for (int rows = 0; rows < scrollingRows; ++rows) {
        int same = 0;
        for (int row = 0; row < scrollingRows; ++row) {
            const bool moved = row + rows < scrollingRows;
            same += (moved ? sameRow(before, row + rows, after, row) : black[row]) ? 1 : 0;
        }
        if (same > bestRows) {
            best = rows;
            bestRows = same;
        }
    }
    return best;
}

void appendCell(std::vector<std::uint8_t>& out, const Picture& picture, int row, int column) {
    const int number = row * textColumns + column;
    out.push_back(static_cast<std::uint8_t>(number & 0xFF));
    out.push_back(static_cast<std::uint8_t>(number >> 8));
    for (int y = row * cellSize; y < (row + 1) * cellSize; ++y) {
        for (int x = column * cellSize; x < (column + 1) * cellSize; x += 2) {
            out.push_back(static_cast<std::uint8_t>((picture[pixelIndex(x, y)] & 15) << 4 |
                                                    (picture[pixelIndex(x + 1, y)] & 15)));
        }
    }
}

std::vector<std::uint8_t> wholePicture(const Picture& picture) {
    std::vector<std::uint8_t> out;
    out.reserve(wholeSize);
    out.push_back(wholePictureMessage);
    for (std::size_t i = 0; i < picture.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>((picture[i] & 15) << 4 | (picture[i + 1] & 15)));
    return out;
}

// The header followed by the cells in which after differs from before; nothing once that
// reaches limit bytes.
std::optional<std::vector<std::uint8_t>> changedCells(std::vector<std::uint8_t> out,
                                                      const Picture& before, const Picture& after,
                                                      std::size_t limit) {
    for (int row = 0; row < textRows; ++row) {
        for (int column = 0; column < textColumns; ++column) {
            if (cellDiffers(before, after, row, column))
                appendCell(out, after, row, column);
        }
        if (out.size() >= limit)
            return std::nullopt;
    }
    return out;
}

// The scrolling rows moved up by this many text rows, the rows that come in black.
void scrollUp(Picture& picture, int rows) {
    const auto start = picture.begin();
    const int shift = rows * cellSize * pictureWidth, end = scrollingRows * cellSize * pictureWidth;
    std::copy(start + shift, start + end, start);
    std::fill(start + end - shift, start + end, std::uint8_t{0});
}

// Where the cells of a message of this many header bytes lie in range; false for any other.
bool cellsInRange(const std::vector<std::uint8_t>& message, std::size_t header) {
    if (message.size() < header || (message.size() - header) % cellEntry != 0)
        return false;
    for (std::size_t at = header; at < message.size(); at += cellEntry) {
        if ((message[at] | message[at + 1] << 8) >= textRows * textColumns)
            return false;
    }
    return true;
}

void applyCells(const std::vector<std::uint8_t>& message, std::size_t header, Picture& picture) {
    for (std::size_t at = header; at < message.size(); at += cellEntry) {
        const int number = message[at] | message[at + 1] << 8;
        const int left = number % textColumns * cellSize, top = number / textColumns * cellSize;
        for (int i = 0; i < cellBytes; ++i) {
            const int x = left + i % (cellSize / 2) * 2, y = top + i / (cellSize / 2);
            picture[pixelIndex(x, y)] = message[at + 2 + i] >> 4;
            picture[pixelIndex(x + 1, y)] = message[at + 2 + i] & 15;
        }
    }
}

}  // namespace

std::vector<std::uint8_t> pictureUpdate(const Picture* before, const Picture& after) {
    if (before == nullptr)
        return wholePicture(after);
    std::optional<std::vector<std::uint8_t>> best =
        changedCells({cellsMessage}, *before, after, wholeSize);
    // A line end on the last rows moves the whole text up: the same cells, a row higher.
    const std::size_t bestSize = best ? best->size() : wholeSize;
    if (bestSize > 1 + cellsBeforeScroll * cellEntry) {
        if (const int rows = likelyScroll(*before, after); rows > 0) {
            Picture scrolled = *before;
            scrollUp(scrolled, rows);
            if (auto cells = changedCells({scrolledCellsMessage, static_cast<std::uint8_t>(rows)},
                                          scrolled, after, bestSize))
                best = std::move(cells);
        }
    }
    if (!best)
        return wholePicture(after);
    if (best->size() == 1)
        return {};
    return *best;
}

bool applyPictureUpdate(const std::vector<std::uint8_t>& message, Picture& picture) {
    if (message.size() == wholeSize && message[0] == wholePictureMessage) {
        for (std::size_t i = 0; i + 1 < message.size(); ++i) {
            picture[2 * i] = message[i + 1] >> 4;
            picture[2 * i + 1] = message[i + 1] & 15;
        }
        return true;
    }
    if (!message.empty() && message[0] == cellsMessage && cellsInRange(message, 1)) {
        applyCells(message, 1, picture);
        return true;
    }
    if (message.size() >= 2 && message[0] == scrolledCellsMessage && message[1] >= 1 &&
        message[1] < scrollingRows && cellsInRange(message, 2)) {
        scrollUp(picture, message[1]);
        applyCells(message, 2, picture);
        return true;
    }
    return false;
}

}  // namespace ww::show
