#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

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

// Runs `draw` with a memory DC compatible with `dc` that holds `bitmap`; false
// without a bitmap, or when the system would not draw it.
template <typename Draw>
bool drawFromBitmap(HDC dc, HBITMAP bitmap, Draw&& draw) {
    if (!bitmap) return false;
    unique_hdc_mem source(::CreateCompatibleDC(dc));
    if (!source) return false;
    unique_select_object selected(source.get(), bitmap);
    return selected && draw(source.get());
}

// A 24-bit BMP file decoded for the screen, as the picture box shows it.
class ScreenPicture {
  public:
    // Decodes `file` afresh; an empty or unreadable one leaves no picture, and
    // `error` then says why (ERROR_SUCCESS for an empty file).
    DWORD decode(std::span<const std::uint8_t> file);
    explicit operator bool() const { return bitmap_.get() != nullptr; }
    SIZE size() const { return size_; }
    template <typename Draw>
    bool drawFrom(HDC dc, Draw&& draw) const {
        return drawFromBitmap(dc, bitmap_.get(), draw);
    }

  private:
    unique_hbitmap bitmap_;
    SIZE size_{};
};

}  // namespace win32
