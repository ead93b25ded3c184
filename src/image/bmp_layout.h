#pragma once

// The layout of a bottom-up 24-bit BMP file: its header, row stride and size.

#include <cstddef>
#include <cstdint>
#include <span>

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
