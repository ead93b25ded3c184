/*
 * Reads a screen rectangle in two steps, BitBlt into a memory bitmap and GetDIBits from there into
 * 32-bit words; a failure at either gives an empty vector.
 */
#include "platform/win32/capture/region_pixels.h"

#include <new>

#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

std::vector<std::uint32_t> screenPixels(const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return {};
    unique_hdc_window screen(nullptr);
    if (!screen) return {};
    unique_hdc_mem memory(::CreateCompatibleDC(screen.get()));
    unique_hbitmap bitmap(::CreateCompatibleBitmap(screen.get(), width, height));
    if (!memory || !bitmap) return {};
    {
        // Selected only within this block, because GetDIBits below requires that the bitmap not be
        // selected into a device context.
        unique_select_object selected(memory.get(), bitmap.get());
        if (!selected) return {};
        if (!::BitBlt(memory.get(), 0, 0, width, height, screen.get(), area.left, area.top,
                      SRCCOPY))
            return {};
    }
    std::vector<std::uint32_t> pixels;
    try {
        // Rows of 32-bit pixels need no padding, so an area 3 wide and 2 high takes exactly 6
        // words.
        pixels.resize(static_cast<std::size_t>(width) * height);
    } catch (const std::bad_alloc&) {
        return {};
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down, as the stitcher reads
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (::GetDIBits(memory.get(), bitmap.get(), 0, height, pixels.data(), &info, DIB_RGB_COLORS) !=
        height)
        return {};
    return pixels;
}

}  // namespace win32
