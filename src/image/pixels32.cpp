/*
 * Converts between bottom-up, padded 24-bit BMP rows and top-down 32-bit words. Both ways of
 * building a file share one writer, which fills the uninitialised allocation strictly in file
 * order: header, then each row's pixels and padding.
 */
#include "image/pixels32.h"

#include <cstring>

#include "image/bmp_layout.h"

// `out` must hold width * height words; its size is not checked here.
void toPixels32(const Bmp24View& picture, std::span<std::uint32_t> out) {
    const std::size_t width = static_cast<std::size_t>(picture.width);
    for (std::int32_t y = 0; y < picture.height; ++y) {
        // Recomputed for each row, which skips the padding: with height 3, y = 0 reads two strides
        // past bottomRow.
        const std::uint8_t* in =
            picture.bottomRow + static_cast<std::size_t>(picture.height - 1 - y) * picture.stride;
        std::uint32_t* row = out.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x, in += 3)
            row[x] = in[0] | (std::uint32_t{in[1]} << 8) | (std::uint32_t{in[2]} << 16);
    }
}

ImageBytes bmp24FromPixels32(std::int32_t width, std::int32_t height,
                             std::span<const std::uint32_t> pixels) {
    return bmp24FromPixel32Rows(width, height, [&](std::int32_t y) {
        return pixels.subspan(static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width));
    });
}

ImageBytes bmp24FromPixel32Rows(
    std::int32_t width, std::int32_t height,
    const std::function<std::span<const std::uint32_t>(std::int32_t y)>& rowAt) {
    std::optional<ImageBytes> file = ImageBytes::tryAllocate(bmpFileSize(width, height));
    if (!file) return {};
    writeBmp24Header(width, height, file->bytes());
    const std::size_t stride = bmpRowStride(width);
    // A width of 5 takes 15 bytes in a stride of 16, leaving 1.
    const std::size_t padding = stride - 3 * static_cast<std::size_t>(width);
    std::uint8_t* out = file->data() + kBmpHeaderSize;
    // Stored rows go from the bottom up.
    for (std::int32_t y = height - 1; y >= 0; --y) {
        // Only the pointer is kept, so the words behind the span must outlive the rowAt call.
        const std::uint32_t* row = rowAt(y).data();
        for (std::int32_t x = 0; x < width; ++x) {
            *out++ = static_cast<std::uint8_t>(row[x]);
            *out++ = static_cast<std::uint8_t>(row[x] >> 8);
            *out++ = static_cast<std::uint8_t>(row[x] >> 16);
        }
        // Storage starts uninitialised, so skipped padding would put stray memory into the file.
        std::memset(out, 0, padding);
        out += padding;
    }
    return std::move(*file);
}
