#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "image/image_bytes.h"

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr std::size_t kBmpHeaderSize = 54;

// Bytes in one stored pixel row: 3 * width rounded up to a multiple of 4.
constexpr std::size_t bmpRowStride(std::int32_t width) {
    return ((24 * static_cast<std::size_t>(width) + 31) / 32) * 4;
}

constexpr std::size_t bmpFileSize(std::int32_t width, std::int32_t height) {
    return kBmpHeaderSize + bmpRowStride(width) * static_cast<std::size_t>(height);
}

// Writes the 54-byte file and information header of a bottom-up 24-bit BMP.
// `out` must hold at least kBmpHeaderSize bytes.
void writeBmp24Header(std::int32_t width, std::int32_t height, std::span<std::uint8_t> out);

// Encodes a width x height grid (top row first) as one 24-bit BMP file.
// Requires width >= 1, height >= 1 and grid.size() == width * height.
ImageBytes encodeBmp24(std::int32_t width, std::int32_t height, std::span<const Rgb> grid);
