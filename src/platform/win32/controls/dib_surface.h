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

// The header of top-down 32-bit rows of `size`, as a DibSurface holds them.
BITMAPINFO bitmapInfo32(SIZE size);
bool makeDibSurface(SIZE size, DibSurface& out);

// The header of the file's own bottom-up 24-bit pixel rows, as GDI reads them.
BITMAPINFO bitmapInfo24(const Bmp24View& view);

// A bottom-up 24-bit DIB section holding a copy of the file's pixel rows.
unique_hbitmap makeBitmap24(const Bmp24View& view);

// A 24-bit BMP file decoded for the screen, as a picture control shows it.
class ScreenPicture {
  public:
    // Decodes `file` afresh; an empty or unreadable one leaves no picture, and
    // `error` then says why (ERROR_SUCCESS for an empty file).
    DWORD decode(std::span<const std::uint8_t> file);
    explicit operator bool() const { return bitmap_.get() != nullptr; }
    SIZE size() const { return size_; }
    // Runs `draw` with a memory DC compatible with `dc` that holds the
    // picture; false without a picture, or when the system would not draw it.
    template <typename Draw>
    bool drawFrom(HDC dc, Draw&& draw) const {
        if (!bitmap_) return false;
        unique_hdc_mem source(::CreateCompatibleDC(dc));
        if (!source) return false;
        unique_select_object selected(source.get(), bitmap_.get());
        return selected && draw(source.get());
    }

  private:
    unique_hbitmap bitmap_;
    SIZE size_{};
};

}  // namespace win32
