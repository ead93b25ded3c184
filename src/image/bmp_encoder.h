#pragma once

// A grid of pixels as a 24-bit BMP file. The exe does not link it: a capture's
// rows come from GetDIBits in this layout and the editor draws on them in
// place; the tests, the benchmarks and the fuzz seeds build their pictures with it.

#include <cstdint>
#include <span>

#include "image/bmp_layout.h"
#include "image/image_bytes.h"
#include "image/rgb.h"

// Encodes a width x height grid (top row first) as one 24-bit BMP file.
// Requires width >= 1, height >= 1 and grid.size() == width * height.
ImageBytes encodeBmp24(std::int32_t width, std::int32_t height, std::span<const Rgb> grid);

// The same into `out`, which must hold bmpFileSize(width, height) bytes; every
// byte of it is written, whatever it held.
void encodeBmp24Into(std::int32_t width, std::int32_t height, std::span<const Rgb> grid,
                     std::span<std::uint8_t> out);
