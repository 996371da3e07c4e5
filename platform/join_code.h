#pragma once
// The address that phones join a show at, with its QR code: what a backend shows beside the
// picture. Plain data, so that backends need not know how the code was made.

#include <cstdint>
#include <string>
#include <vector>

namespace ww {

/// The light margin every reader needs around the code, in modules.
inline constexpr int qrQuietZone = 4;

/// What every shared screen says under the code.
inline constexpr const char* joinCaption = "Mitspielen: Code mit dem Handy scannen";

/// The join address and its QR code's modules.
struct JoinCode {
    std::string address;             // the whole URL, ASCII
    int size = 0;                    // modules along each side, without the quiet zone
    std::vector<std::uint8_t> dark;  // size * size, row by row: 1 dark, 0 light

    /// Modules along each side with the quiet zone around.
    int sideWithQuietZone() const { return size + 2 * qrQuietZone; }
    /// Whether the module at (x, y), counted from the quiet zone's top left corner, is dark.
    bool darkAt(int x, int y) const {
        x -= qrQuietZone;
        y -= qrQuietZone;
        if (x < 0 || y < 0 || x >= size || y >= size)
            return false;
        return dark[static_cast<std::size_t>(y * size + x)] != 0;
    }
};

}  // namespace ww
