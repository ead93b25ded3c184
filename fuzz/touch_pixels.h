#pragma once

// Every byte of every stored row a checked BMP vouches for, summed, so that
// AddressSanitizer sees a bad bound.

#include <cstddef>
#include <cstdint>

#include "image/bmp_reader.h"

inline void touchPixels(const Bmp24View& view) {
    std::uint64_t sum = 0;
    for (std::int32_t row = 0; row < view.height; ++row) {
        const std::uint8_t* bytes = view.bottomRow + static_cast<std::size_t>(row) * view.stride;
        for (std::size_t i = 0; i < view.stride; ++i) sum += bytes[i];
    }
    volatile std::uint64_t sink = sum;
    (void)sink;
}
