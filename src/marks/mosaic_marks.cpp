/*
 * Turns each mosaic mark's pixel area and width into blocks, then paints them mark by mark.
 */
#include "marks/mosaic_marks.h"

#include "marks/mark_sizes.h"

std::vector<MosaicBlock> mosaicBlocksOf(const Mark& mark, const PixelRows& capture) {
    const std::optional<Rect> area = mosaicArea(mark);
    if (!area) return {};
    return mosaicBlocks(capture, {area->left, area->top, area->right, area->bottom},
                        mosaicBlockSize(mark.width));
}

void paintMosaicMarks(std::span<std::uint8_t> file, const PixelRows& capture,
                      const std::vector<MarkRef>& marks) {
    // Blocks come from `capture`, not `file`, so overlapping mosaics never sample each other; ink
    // marks yield none.
    for (const MarkRef& mark : marks) paintMosaic(file, mosaicBlocksOf(*mark, capture));
}
