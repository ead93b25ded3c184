// A clipboard DIB made a BMP file, then read as the program reads pictures: the
// file must be the block behind a header pointing inside it, and whatever the
// BMP reader accepts of it is touched in full.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/bmp_reader.h"
#include "image/decoded_pixels.h"
#include "touch_pixels.h"

namespace {

std::uint32_t littleU32(const std::uint8_t* at) {
    return at[0] | (at[1] << 8) | (at[2] << 16) | (std::uint32_t{at[3]} << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> dib(data, size);
    const std::optional<ImageBytes> file = bmpFileOfPackedDib(dib);
    if (!file) return 0;
    if (file->size() != 14 + size || !std::equal(dib.begin(), dib.end(), file->data() + 14) ||
        littleU32(file->data() + 2) != file->size() || littleU32(file->data() + 10) > file->size())
        __builtin_trap();
    if (const auto view = readBmp24(file->bytes())) touchPixels(*view);
    return 0;
}
