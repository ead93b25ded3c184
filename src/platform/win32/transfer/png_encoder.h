#pragma once

// PNG files through the system's imaging component (WIC), so that no codec
// ships beside the exe.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "image/bmp_reader.h"
#include "platform/win32/transfer/file_writer.h"

namespace win32 {

struct PngResult {
    std::vector<std::uint8_t> bytes;  // one whole PNG file when error is S_OK
    HRESULT error = S_OK;
};

// The image as a 24-bit, non-interlaced, lossless PNG with the same pixels.
PngResult encodePng24(const Bmp24View& image);

// The same written into `file` as it is made, a row at a time, so that the
// PNG is never held in memory: S_OK, or why it could not be written (a write
// that failed gives its error, which `file` keeps too).
HRESULT encodePng24To(const Bmp24View& image, FileSink& file);

}  // namespace win32
