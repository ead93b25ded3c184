// Anything the reader accepts must be readable in full: every byte of every
// stored row it vouches for is touched, so AddressSanitizer sees a bad bound.
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/bmp_reader.h"
#include "touch_pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto view = readBmp24(std::span<const std::uint8_t>(data, size));
    if (view) touchPixels(*view);
    return 0;
}
