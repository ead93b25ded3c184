#pragma once

// A mosaic hides what lies under a rectangle for good: each square block of it
// becomes the mean colour of the capture's own pixels under that block.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "image/bmp_encoder.h"
#include "image/bmp_reader.h"
#include "image/rect.h"

struct MosaicBlock {
    Rect area;  // inside the picture, right and bottom exclusive
    Rgb colour;

    friend bool operator==(const MosaicBlock&, const MosaicBlock&) = default;
};

// Pixels as blue, green, red bytes, rows `rowStep` bytes apart from the top
// row down.
struct PixelRows {
    std::int32_t width = 0;
    std::int32_t height = 0;
    const std::uint8_t* topRow = nullptr;
    std::ptrdiff_t rowStep = 0;
};

PixelRows pixelRowsOf(const Bmp24View& picture);

// The blocks of `blockSize` pixels aligned to the top-left corner of `area`
// (corners in any order), cut to the picture. A block cut by the rectangle's
// or the picture's edge is the mean of the pixels it still covers. Each
// channel's mean is rounded to the nearest value, halves upward.
std::vector<MosaicBlock> mosaicBlocks(const PixelRows& picture, Rect area, int blockSize);

// Writes the blocks into the pixels of a 24-bit BMP file; `file` must be the
// one the blocks were computed for, or one of the same size.
void paintMosaic(std::span<std::uint8_t> file, std::span<const MosaicBlock> blocks);
