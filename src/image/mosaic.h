#pragma once

// A mosaic hides what lies under a rectangle for good: each square block of it
// becomes the mean colour of the capture's own pixels under that block.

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

// The blocks of `blockSize` pixels aligned to the top-left corner of `area`
// (corners in any order), cut to the picture. A block cut by the rectangle's
// or the picture's edge is the mean of the pixels it still covers. Each
// channel's mean is rounded to the nearest value, halves upward.
std::vector<MosaicBlock> mosaicBlocks(const Bmp24View& picture, Rect area, int blockSize);

// Writes the blocks into the pixels of a 24-bit BMP file; `file` must be the
// one the blocks were computed for, or one of the same size.
void paintMosaic(std::span<std::uint8_t> file, std::span<const MosaicBlock> blocks);
