// Flattening the editor's marks into its picture.

#include <cstring>

#include "image/bmp_reader.h"
#include "platform/mosaic_marks.h"
#include "platform/runtime.h"
#include "platform/win32/drawing/gdiplus_session.h"
#include "platform/win32/drawing/mark_renderer.h"

using namespace win32;

bool drawingAvailable() {
    return gdiplusStarted();
}

// The copy's own pixel rows are drawn on where they lie in the file: GDI+ walks
// a bottom-up BMP from its top row with a negative stride.
ImageBytes flattenMarks(const ImageBytes& image, const std::vector<MarkRef>& marks) {
    std::optional<Bmp24View> view = readBmp24(image.bytes());
    if (!view || !gdiplusStarted()) return {};
    std::optional<ImageBytes> copy = ImageBytes::tryAllocate(image.size());
    if (!copy) return {};
    std::memcpy(copy->data(), image.data(), image.size());
    std::size_t rowsOffset = static_cast<std::size_t>(view->bottomRow - image.data());
    std::uint8_t* bottomRow = copy->data() + rowsOffset;
    std::uint8_t* topRow = bottomRow + view->stride * static_cast<std::size_t>(view->height - 1);
    Gdiplus::Bitmap bitmap(view->width, view->height, -static_cast<INT>(view->stride),
                           PixelFormat24bppRGB, topRow);
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return {};
    {
        Gdiplus::Graphics graphics(&bitmap);
        if (graphics.GetLastStatus() != Gdiplus::Ok) return {};
        graphics.SetClip(Gdiplus::Rect(0, 0, view->width, view->height));
        drawMarks(graphics, marks, {0, 0, view->width, view->height});
        if (graphics.GetLastStatus() != Gdiplus::Ok) return {};
    }
    // Over everything, so that no original pixel survives inside a mosaic.
    paintMosaicMarks(copy->bytes(), pixelRowsOf(*view), marks);
    return std::move(*copy);
}
