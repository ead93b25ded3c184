/*
 * Writes the 54 header bytes of a 24-bit BMP field by field at fixed offsets, low byte first
 * whatever the machine's own byte order. The pixel rows are left to the caller.
 */
#include "image/bmp_layout.h"

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;

void putU16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void putU32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = static_cast<std::uint8_t>(value >> 16);
    at[3] = static_cast<std::uint8_t>(value >> 24);
}

// The cast keeps the bit pattern, so a signed field is stored in two's complement.
void putI32(std::uint8_t* at, std::int32_t value) {
    putU32(at, static_cast<std::uint32_t>(value));
}

}  // namespace

void writeBmp24Header(std::int32_t width, std::int32_t height, std::span<std::uint8_t> out) {
    // The header holds sizes in 32 bits, so the whole file must stay below 4 GiB. A 3 x 2 picture
    // has a stride of 12, an image size of 24 and a file size of 78.
    const auto imageSize = static_cast<std::uint32_t>(bmpRowStride(width) * height);
    std::uint8_t* header = out.data();
    header[0] = 'B';
    header[1] = 'M';
    putU32(header + 2, static_cast<std::uint32_t>(kBmpHeaderSize) + imageSize);
    putU32(header + 6, 0);  // two reserved words
    putU32(header + 10, static_cast<std::uint32_t>(kBmpHeaderSize));
    putU32(header + 14, kInfoHeaderSize);
    putI32(header + 18, width);
    putI32(header + 22, height);  // positive: rows are stored bottom-up
    putU16(header + 26, 1);       // planes
    putU16(header + 28, 24);      // bits per pixel
    putU32(header + 30, 0);       // no compression
    putU32(header + 34, imageSize);
    putI32(header + 38, 0);  // pixels per metre, x
    putI32(header + 42, 0);  // pixels per metre, y
    putU32(header + 46, 0);  // colours used
    putU32(header + 50, 0);  // important colours
}
