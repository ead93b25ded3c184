#include "platform/win32/controls/dib_surface.h"

#include <cstring>

namespace win32 {

BITMAPINFO bitmapInfo32(SIZE size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

bool makeDibSurface(SIZE size, DibSurface& out) {
    BITMAPINFO info = bitmapInfo32(size);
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

BITMAPINFO bitmapInfo24(const Bmp24View& view) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = view.width;
    info.bmiHeader.biHeight = view.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

unique_hbitmap makeBitmap24(const Bmp24View& view) {
    BITMAPINFO info = bitmapInfo24(view);
    void* bits = nullptr;
    unique_hbitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return {};
    std::memcpy(bits, view.bottomRow, view.stride * static_cast<std::size_t>(view.height));
    return bitmap;
}

DWORD ScreenPicture::decode(std::span<const std::uint8_t> file) {
    bitmap_.reset();
    size_ = {};
    if (file.empty()) return ERROR_SUCCESS;
    std::optional<Bmp24View> view = readBmp24(file);
    if (!view) return ERROR_INVALID_DATA;
    ::SetLastError(ERROR_SUCCESS);
    bitmap_ = makeBitmap24(*view);
    if (!bitmap_) {
        DWORD error = ::GetLastError();
        return error ? error : ERROR_NOT_ENOUGH_MEMORY;
    }
    size_ = {view->width, view->height};
    return ERROR_SUCCESS;
}

}  // namespace win32
