#pragma once

// A 24-bit BMP's pixels as top-down 32-bit words (blue, green, red, then an
// unused byte), the layout a window's surface has, and back.

#include <cstdint>
#include <functional>
#include <span>

#include "image/bmp_reader.h"
#include "image/image_bytes.h"

// Writes the picture's width * height words into `out`, its top row first.
void toPixels32(const Bmp24View& picture, std::span<std::uint32_t> out);

// A 24-bit BMP file of the width * height words in `pixels`, top row first;
// empty when the memory cannot be had.
ImageBytes bmp24FromPixels32(std::int32_t width, std::int32_t height,
                             std::span<const std::uint32_t> pixels);

// The same from rows kept apart: `row(y)` gives row y's width words. Rows are
// asked for once each, from the bottom up, the order of the file.
ImageBytes bmp24FromPixel32Rows(
    std::int32_t width, std::int32_t height,
    const std::function<std::span<const std::uint32_t>(std::int32_t y)>& row);
