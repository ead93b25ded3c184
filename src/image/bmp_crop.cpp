/*
 * Copies a rectangle out of a bottom-up 24-bit picture, row by row, into a newly allocated BMP
 * with its own header and stride.
 */
#include "image/bmp_crop.h"

#include <cstring>

#include "image/bmp_layout.h"

std::optional<ImageBytes> croppedBmp24(const Bmp24View& picture, Rect area) {
    const std::int32_t width = area.right - area.left;
    const std::int32_t height = area.bottom - area.top;
    std::optional<ImageBytes> out = ImageBytes::tryAllocate(bmpFileSize(width, height));
    if (!out) return std::nullopt;
    writeBmp24Header(width, height, out->bytes());
    const std::size_t stride = bmpRowStride(width);
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    // Both are stored bottom row first.
    for (std::int32_t y = 0; y < height; ++y) {
        // Counts from the stored bottom row: in a picture 10 high with area.top 2, the first row
        // copied is stored row 10 - 1 - 2 = 7.
        const std::uint8_t* from =
            picture.bottomRow +
            static_cast<std::size_t>(picture.height - 1 - (area.top + y)) * picture.stride +
            3 * static_cast<std::size_t>(area.left);
        std::uint8_t* to =
            out->data() + kBmpHeaderSize + static_cast<std::size_t>(height - 1 - y) * stride;
        std::memcpy(to, from, rowBytes);
        // The new stride differs from the picture's, so the padding is written here rather than
        // copied.
        std::memset(to + rowBytes, 0, stride - rowBytes);
    }
    return out;
}
