#pragma once

#include <windows.h>

#include <cstdint>

#include "image/bmp_reader.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

// A 32-bit top-down DIB section selected into a fresh memory DC.
struct DibSurface {
    unique_hdc_mem dc;
    unique_hbitmap bitmap;
    unique_select_object selection;
    std::uint32_t* pixels = nullptr;
    SIZE size{};
};

// A DIB section of `info`'s rows, its bits in `bits`; null when the memory
// cannot be had, as it always is while a test sets dibSectionFailureForTesting.
unique_hbitmap createDibSection(const BITMAPINFO& info, void*& bits);
bool& dibSectionFailureForTesting();

// The header of top-down 32-bit rows of `size`, as a DibSurface holds them.
BITMAPINFO bitmapInfo32(SIZE size);
bool makeDibSurface(SIZE size, DibSurface& out);

// The header of the file's own bottom-up 24-bit pixel rows, as GDI reads them.
BITMAPINFO bitmapInfo24(const Bmp24View& view);

// A bottom-up 24-bit DIB section holding a copy of the file's pixel rows.
unique_hbitmap makeBitmap24(const Bmp24View& view);

}  // namespace win32
