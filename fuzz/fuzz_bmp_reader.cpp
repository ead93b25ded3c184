// Anything the reader accepts must be readable in full: every byte of every
// stored row it vouches for is touched, so AddressSanitizer sees a bad bound.
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/bmp_reader.h"

namespace {

std::uint64_t sumPixelBytes(const Bmp24View& view) {
    std::uint64_t sum = 0;
    for (std::int32_t row = 0; row < view.height; ++row) {
        const std::uint8_t* bytes = view.bottomRow + static_cast<std::size_t>(row) * view.stride;
        for (std::size_t i = 0; i < view.stride; ++i) sum += bytes[i];
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto view = readBmp24(std::span<const std::uint8_t>(data, size));
    if (view) {
        volatile std::uint64_t sink = sumPixelBytes(*view);
        (void)sink;
    }
    return 0;
}
