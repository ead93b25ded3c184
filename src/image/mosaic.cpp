/*
 * Mosaics are made in two steps: mosaicBlocks reads pixels and returns coloured blocks, and
 * paintMosaic writes such blocks into the bytes of a BMP file. Because of the split, the colours
 * come from the pixels handed to the first step, whatever the painted file holds by then. Both
 * steps count rows from the top; pixelRowsOf and the row arithmetic in paintMosaic translate that
 * to the bottom-up order of the file.
 */
#include "image/mosaic.h"

#include <algorithm>
#include <cstddef>

namespace {

Rect normalized(Rect area) {
    return {std::min(area.left, area.right), std::min(area.top, area.bottom),
            std::max(area.left, area.right), std::max(area.top, area.bottom)};
}

Rect clippedTo(Rect area, std::int32_t width, std::int32_t height) {
    return {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width),
            std::min(area.bottom, height)};
}

bool isEmpty(const Rect& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// Adds half of `count` before dividing, with everything doubled to stay in integers: a sum of 5
// over 2 pixels gives (10 + 2) / 4 = 3. `count` must not be zero.
std::uint8_t roundedMean(std::uint64_t sum, std::uint64_t count) {
    return static_cast<std::uint8_t>((2 * sum + count) / (2 * count));
}

Rgb meanColour(const PixelRows& picture, const Rect& block) {
    std::uint64_t red = 0, green = 0, blue = 0;
    for (std::int32_t y = block.top; y < block.bottom; ++y) {
        const std::uint8_t* row = picture.topRow + y * picture.rowStep;
        for (std::int32_t x = block.left; x < block.right; ++x) {
            const std::uint8_t* pixel = row + 3 * static_cast<std::ptrdiff_t>(x);
            blue += pixel[0];
            green += pixel[1];
            red += pixel[2];
        }
    }
    const std::uint64_t count = static_cast<std::uint64_t>(block.right - block.left) *
                                static_cast<std::uint64_t>(block.bottom - block.top);
    return {roundedMean(red, count), roundedMean(green, count), roundedMean(blue, count)};
}

// The last grid line of `step` from `origin` at or before `value`; value >= origin.
std::int32_t gridLineAtOrBefore(std::int32_t value, std::int32_t origin, std::int32_t step) {
    // `origin` may lie far outside the picture, so the difference is taken in 64 bits. The
    // division drops the remainder: value 0, origin -5 and step 8 give 5 / 8 * 8 = 0, so the line
    // is at -5.
    const std::int64_t offset = static_cast<std::int64_t>(value) - origin;
    return static_cast<std::int32_t>(origin + offset / step * step);
}

}  // namespace

PixelRows pixelRowsOf(const Bmp24View& picture) {
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(picture.stride);
    // The top row is stored last, so each step down the picture goes back one stride. With height
    // 3 the top row starts 2 strides after bottomRow.
    return {picture.width, picture.height, picture.bottomRow + (picture.height - 1) * stride,
            -stride};
}

std::vector<MosaicBlock> mosaicBlocks(const PixelRows& picture, Rect area, int blockSize) {
    std::vector<MosaicBlock> blocks;
    // A step of zero would divide by zero in gridLineAtOrBefore.
    if (blockSize < 1) return blocks;
    const Rect whole = normalized(area);
    const Rect visible = clippedTo(whole, picture.width, picture.height);
    if (isEmpty(visible)) return blocks;
    // The grid is counted from the uncut corner, so a rectangle hanging over the picture's edge
    // keeps its own alignment. Starting at the last line before the visible part skips the blocks
    // that lie wholly outside.
    const std::int32_t firstTop = gridLineAtOrBefore(visible.top, whole.top, blockSize);
    const std::int32_t firstLeft = gridLineAtOrBefore(visible.left, whole.left, blockSize);
    for (std::int32_t top = firstTop; top < visible.bottom; top += blockSize) {
        for (std::int32_t left = firstLeft; left < visible.right; left += blockSize) {
            // With left -5, blockSize 8 and visible.left 0, the first block keeps columns 0 to 2.
            Rect block{std::max(left, visible.left), std::max(top, visible.top),
                       std::min(left + blockSize, visible.right),
                       std::min(top + blockSize, visible.bottom)};
            blocks.push_back({block, meanColour(picture, block)});
        }
    }
    return blocks;
}

void paintMosaic(std::span<std::uint8_t> file, std::span<const MosaicBlock> blocks) {
    const std::optional<Bmp24View> view = readBmp24(file);
    if (!view) return;
    // The view's pointer is read-only; the same offset applied to `file` gives a writable one.
    std::uint8_t* bottomRow = file.data() + (view->bottomRow - file.data());
    for (const MosaicBlock& block : blocks) {
        // Cut to this file's own size, so that a block computed for a larger picture writes
        // nothing beyond the rows.
        const Rect area = clippedTo(block.area, view->width, view->height);
        for (std::int32_t y = area.top; y < area.bottom; ++y) {
            std::uint8_t* row =
                bottomRow + static_cast<std::size_t>(view->height - 1 - y) * view->stride;
            for (std::int32_t x = area.left; x < area.right; ++x) {
                std::uint8_t* pixel = row + 3 * static_cast<std::size_t>(x);
                pixel[0] = block.colour.blue;
                pixel[1] = block.colour.green;
                pixel[2] = block.colour.red;
            }
        }
    }
}
