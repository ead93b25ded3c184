/*
 * Makes the DIB sections the controls draw into or from, and decodes BMP files into them. Both the
 * 32-bit surface and the 24-bit picture get their memory through createDibSection, so the one test
 * switch makes either fail. Failure is reported by a null bitmap, false or an error code, and what
 * was half made is released on the way out.
 */
#include "platform/win32/controls/dib_surface.h"

#include <cstring>

namespace win32 {

unique_hbitmap createDibSection(const BITMAPINFO& info, void*& bits) {
    bits = nullptr;
    if (dibSectionFailureForTesting()) return {};
    unique_hbitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Callers test only the bitmap, so one without its bits must not get out.
    if (!bits) bitmap.reset();
    return bitmap;
}

bool& dibSectionFailureForTesting() {
    static bool fail = false;
    return fail;
}

BITMAPINFO bitmapInfo32(SIZE size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    // Negative for top-down rows: pixel (x, y) is then pixels[y * width + x].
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
    surface.bitmap = createDibSection(info, bits);
    if (!surface.bitmap) return false;
    surface.selection = unique_select_object(surface.dc.get(), surface.bitmap.get());
    if (!surface.selection) return false;
    surface.pixels = static_cast<std::uint32_t*>(bits);
    surface.size = size;
    // Handed over only when complete: on failure `out` keeps what it held.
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
    unique_hbitmap bitmap = createDibSection(info, bits);
    if (!bitmap) return {};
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
    // The last error was cleared just above, so a code read after a failure is not left over from
    // an earlier call; if none was set, it counts as lack of memory.
    bitmap_ = makeBitmap24(*view);
    if (!bitmap_) {
        DWORD error = ::GetLastError();
        return error ? error : ERROR_NOT_ENOUGH_MEMORY;
    }
    size_ = {view->width, view->height};
    return ERROR_SUCCESS;
}

}  // namespace win32
