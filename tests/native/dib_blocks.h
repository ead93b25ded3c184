#pragma once

// Packed DIBs as programs put them on the clipboard, written out field by
// field, for the tests and the fuzzer's seeds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "test_images.h"

inline constexpr std::uint32_t kDibRgb = 0;
inline constexpr std::uint32_t kDibBitfields = 3;

// A packed DIB: a header of `headerSize` bytes, then `tail` (masks, colours,
// pixels). A BITMAPV5HEADER (124 bytes) gets the usual masks, alpha included.
inline std::vector<std::uint8_t> packedDib(std::size_t headerSize, std::int32_t width,
                                           std::int32_t height, int bitCount,
                                           std::uint32_t compression,
                                           const std::vector<std::uint8_t>& tail) {
    std::vector<std::uint8_t> dib(headerSize, 0);
    putLittleU32(dib, 0, static_cast<std::uint32_t>(headerSize));
    putLittleU32(dib, 4, static_cast<std::uint32_t>(width));
    putLittleU32(dib, 8, static_cast<std::uint32_t>(height));
    dib[12] = 1;
    dib[14] = static_cast<std::uint8_t>(bitCount);
    putLittleU32(dib, 16, compression);
    if (headerSize >= 124) {
        putLittleU32(dib, 40, 0x00FF0000);
        putLittleU32(dib, 44, 0x0000FF00);
        putLittleU32(dib, 48, 0x000000FF);
        putLittleU32(dib, 52, 0xFF000000);
    }
    dib.resize(headerSize + tail.size());
    std::copy(tail.begin(), tail.end(), dib.begin() + static_cast<std::ptrdiff_t>(headerSize));
    return dib;
}
