#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

#include "image/bmp_encoder.h"

// Lets a failed comparison print a colour rather than raw bytes.
inline void PrintTo(const Rgb& colour, std::ostream* out) {
    *out << "rgb(" << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue}
         << ")";
}

// A grid, top row first, in which every pixel has its own colour, so a swapped
// channel, a mirrored row or a shifted column shows up.
inline std::vector<Rgb> distinctGrid(std::int32_t width, std::int32_t height) {
    std::vector<Rgb> grid;
    grid.reserve(static_cast<std::size_t>(width) * height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            grid.push_back(Rgb{.red = static_cast<std::uint8_t>(10 + 37 * x + y),
                               .green = static_cast<std::uint8_t>(200 - 11 * y + x),
                               .blue = static_cast<std::uint8_t>(3 * x * y + 90)});
        }
    }
    return grid;
}

inline std::uint32_t littleU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) |
           (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

inline void putLittleU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void putLittleU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
