#pragma once

#include <cstdint>
#include <span>

#include "image/bmp_reader.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

// A bottom-up 24-bit DIB section holding a copy of the file's pixel rows; null
// when the system cannot make one.
unique_hbitmap bitmapFromBmp(const Bmp24View& view);

// A decoded copy of a BMP file's pixels, with its size.
struct DecodedPicture {
    unique_hbitmap bitmap;
    SIZE size{};
    // Anything that is not a valid 24-bit BMP leaves it empty.
    void decode(std::span<const std::uint8_t> file);
};

}  // namespace win32
