#include "image/bmp_encoder.h"

#include <cstring>

namespace {

static_assert(sizeof(Rgb) == 3, "the grid is read as packed R, G, B bytes");

void writePixel(const Rgb& pixel, std::uint8_t* out) {
    out[0] = pixel.blue;
    out[1] = pixel.green;
    out[2] = pixel.red;
}

// One stored row: B, G, R per pixel, then the zero padding to the stride.
void writeRow(const Rgb* source, std::int32_t width, std::size_t padding, std::uint8_t* out) {
    for (std::int32_t x = 0; x < width; ++x)
        writePixel(source[x], out + 3 * static_cast<std::size_t>(x));
    std::memset(out + 3 * static_cast<std::size_t>(width), 0, padding);
}

}  // namespace

ImageBytes encodeBmp24(std::int32_t width, std::int32_t height, std::span<const Rgb> grid) {
    ImageBytes image = ImageBytes::allocate(bmpFileSize(width, height));
    encodeBmp24Into(width, height, grid, {image.data(), image.size()});
    return image;
}

void encodeBmp24Into(std::int32_t width, std::int32_t height, std::span<const Rgb> grid,
                     std::span<std::uint8_t> out) {
    writeBmp24Header(width, height, out);
    const std::size_t stride = bmpRowStride(width);
    const std::size_t padding = stride - 3 * static_cast<std::size_t>(width);
    // Reading the grid front to back keeps its stream sequential; the stored
    // rows then fill from the end of the file.
    std::uint8_t* row = out.data() + kBmpHeaderSize + stride * static_cast<std::size_t>(height);
    for (std::int32_t y = 0; y < height; ++y) {
        row -= stride;
        writeRow(grid.data() + static_cast<std::size_t>(y) * width, width, padding, row);
    }
}
