// A clipboard CF_DIBV5 composed over white: whatever comes out is a BMP the
// program's reader accepts, of the block's size, and is touched in full.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "image/bmp_reader.h"
#include "image/decoded_pixels.h"
#include "touch_pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<ImageBytes> bmp =
        bmpFromDibWithAlpha(std::span<const std::uint8_t>(data, size));
    if (!bmp) return 0;
    const auto view = readBmp24(bmp->bytes());
    if (!view) __builtin_trap();
    const auto width = static_cast<std::int32_t>(data[4] | (data[5] << 8) | (data[6] << 16) |
                                                 (std::uint32_t{data[7]} << 24));
    const auto height = static_cast<std::int32_t>(data[8] | (data[9] << 8) | (data[10] << 16) |
                                                  (std::uint32_t{data[11]} << 24));
    if (view->width != width || view->height != std::abs(height)) __builtin_trap();
    touchPixels(*view);
    return 0;
}
