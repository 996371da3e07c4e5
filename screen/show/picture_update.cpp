/*
 * Turns the difference between two pictures into a byte message, and writes such a message back
 * into a picture. A type byte comes first, then either the whole picture at two pixels a byte or a
 * list of changed text cells. pictureUpdate picks the shorter form. applyPictureUpdate needs the
 * same earlier picture to write into, since a cell message says nothing about the unchanged cells.
 */
#include "screen/show/picture_update.h"

#include <cstddef>

namespace ww::show {
namespace {

constexpr int cellBytes = cellSize * cellSize / 2;
constexpr std::size_t wholeSize = 1 + pictureWidth * pictureHeight / 2;

bool cellDiffers(const Picture& before, const Picture& after, int row, int column) {
    for (int y = row * cellSize; y < (row + 1) * cellSize; ++y) {
        for (int x = column * cellSize; x < (column + 1) * cellSize; ++x) {
            if (before[pixelIndex(x, y)] != after[pixelIndex(x, y)])
                return true;
        }
    }
    return false;
}

// An entry is the cell number, low byte first, then the packed rows with the left pixel in the
// high four bits. Row 7, column 11 is 7 * 40 + 11 = 291 and goes out as 0x23, 0x01.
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

}  // namespace

std::vector<std::uint8_t> pictureUpdate(const Picture* before, const Picture& after) {
    if (before == nullptr)
        return wholePicture(after);
    std::vector<std::uint8_t> out{cellsMessage};
    for (int row = 0; row < textRows; ++row) {
        for (int column = 0; column < textColumns; ++column) {
            if (cellDiffers(*before, after, row, column))
                appendCell(out, after, row, column);
        }
        // An entry takes 34 bytes, so 941 changed cells still go as cells (31995 bytes); with one
        // more the whole picture, 32001 bytes, is shorter.
        if (out.size() >= wholeSize)
            return wholePicture(after);
    }
    // Nothing but the type byte means no change: the caller gets an empty vector, which
    // applyPictureUpdate would reject.
    if (out.size() == 1)
        return {};
    return out;
}

bool applyPictureUpdate(const std::vector<std::uint8_t>& message, Picture& picture) {
    if (message.size() == wholeSize && message[0] == wholePictureMessage) {
        for (std::size_t i = 0; i + 1 < message.size(); ++i) {
            picture[2 * i] = message[i + 1] >> 4;
            picture[2 * i + 1] = message[i + 1] & 15;
        }
        return true;
    }
    constexpr std::size_t entry = 2 + cellBytes;
    if (message.empty() || message[0] != cellsMessage || (message.size() - 1) % entry != 0)
        return false;
    // The cell numbers are checked before anything is written, so a refused message leaves the
    // picture as it was.
    for (std::size_t at = 1; at < message.size(); at += entry) {
        if ((message[at] | message[at + 1] << 8) >= textRows * textColumns)
            return false;
    }
    for (std::size_t at = 1; at < message.size(); at += entry) {
        const int number = message[at] | message[at + 1] << 8;
        const int left = number % textColumns * cellSize, top = number / textColumns * cellSize;
        for (int i = 0; i < cellBytes; ++i) {
            // Four bytes make one row of a cell: byte 5 holds the pixels at left + 2 and left + 3
            // on line top + 1.
            const int x = left + i % (cellSize / 2) * 2, y = top + i / (cellSize / 2);
            picture[pixelIndex(x, y)] = message[at + 2 + i] >> 4;
            picture[pixelIndex(x + 1, y)] = message[at + 2 + i] & 15;
        }
    }
    return true;
}

}  // namespace ww::show
