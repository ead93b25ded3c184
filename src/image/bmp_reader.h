#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Where the pixels of a checked bottom-up 24-bit BMP lie inside its file.
struct Bmp24View {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t stride = 0;                   // bytes per stored row, padding included
    const std::uint8_t* bottomRow = nullptr;  // first stored row is the image's bottom row
};

// Accepts only an uncompressed, bottom-up, 24-bit BMP whose every header field
// agrees with the length of `file` and whose size the picture size rule
// allows (image/picture_size_rule.h); otherwise none. Never reads past `file`.
// The view points into `file` and lives no longer than it.
std::optional<Bmp24View> readBmp24(std::span<const std::uint8_t> file);
