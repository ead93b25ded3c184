#include "platform/win32/controls/dib_surface.h"

namespace win32 {

bool makeDibSurface(SIZE size, DibSurface& out) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    DibSurface surface;
    surface.dc.reset(::CreateCompatibleDC(nullptr));
    if (!surface.dc) return false;
    void* bits = nullptr;
    surface.bitmap.reset(
        ::CreateDIBSection(surface.dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!surface.bitmap || !bits) return false;
    surface.selection = unique_select_object(surface.dc.get(), surface.bitmap.get());
    if (!surface.selection) return false;
    surface.pixels = static_cast<std::uint32_t*>(bits);
    surface.size = size;
    out = std::move(surface);
    return true;
}

}  // namespace win32
