/*
 * Copies the rows of a parsed 24-bit BMP into memory that a GDI bitmap owns, so a picture can be
 * drawn after the file's bytes are gone.
 */
#include "platform/win32/controls/dib_bitmap.h"

#include <cstring>

namespace win32 {

unique_hbitmap bitmapFromBmp(const Bmp24View& view) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = view.width;
    // A positive height means bottom-up rows, the order in which they are copied below from
    // bottomRow.
    info.bmiHeader.biHeight = view.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    unique_hbitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return {};
    std::memcpy(bits, view.bottomRow, view.stride * static_cast<std::size_t>(view.height));
    return bitmap;
}

void DecodedPicture::decode(std::span<const std::uint8_t> file) {
    bitmap.reset();
    size = {};
    if (auto view = readBmp24(file)) {
        bitmap = bitmapFromBmp(*view);
        // Set only with a bitmap, so a size other than zero means there is one.
        if (bitmap) size = {view->width, view->height};
    }
}

}  // namespace win32
