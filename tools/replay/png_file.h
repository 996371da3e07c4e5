#pragma once
// 8-bit indexed PNG files whose palette is the game's 16 colours.

#include <cstdint>
#include <string>
#include <vector>

namespace ww {

/// "cannot write PATH", with the reason that errno gives when it gives one.
std::string cannotWrite(const std::string& path);

/// Writes width x height colour numbers (row by row) as an indexed PNG; false and a reason on
/// failure.
bool writeIndexedPng(const std::string& path, int width, int height,
                     const std::uint8_t* colourNumbers, std::string& error);

/// Reads an indexed PNG written by writeIndexedPng back into colour numbers.
bool readIndexedPng(const std::string& path, int& width, int& height,
                    std::vector<std::uint8_t>& colourNumbers, std::string& error);

}  // namespace ww
