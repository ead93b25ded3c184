#pragma once

// PNG files through the system's imaging component (WIC), so that no codec
// ships beside the exe.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "image/bmp_reader.h"

namespace win32 {

struct PngResult {
    std::vector<std::uint8_t> bytes;  // one whole PNG file when error is S_OK
    HRESULT error = S_OK;
};

// The image as a 24-bit, non-interlaced, lossless PNG with the same pixels.
PngResult encodePng24(const Bmp24View& image);

}  // namespace win32
