#pragma once

// The blocks of the mosaic marks, always from the capture's own pixels, and
// painted last so that nothing drawn above or below them shows through.

#include <span>
#include <vector>

#include "image/mosaic.h"
#include "marks/marks.h"

// Empty for a mark that is no mosaic.
std::vector<MosaicBlock> mosaicBlocksOf(const Mark& mark, const PixelRows& capture);

// Paints every mosaic of `marks` into `file`, a 24-bit BMP of the capture's size.
void paintMosaicMarks(std::span<std::uint8_t> file, const PixelRows& capture,
                      const std::vector<MarkRef>& marks);
