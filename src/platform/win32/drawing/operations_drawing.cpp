// Flattening the editor's marks into its picture.

#include <cstring>

#include "image/bmp_reader.h"
#include "marks/mosaic_marks.h"
#include "platform/operations.h"
#include "platform/win32/drawing/gdiplus_session.h"
#include "platform/win32/drawing/mark_renderer.h"
#include "platform/win32/drawing/row_bands.h"

using namespace win32;

bool drawingAvailable() {
    return gdiplusStarted();
}

// The copy's own pixel rows are drawn on where they lie in the file: GDI+ walks
// a bottom-up BMP from its top row with a negative stride. The marks are drawn
// on one thread (drawing bands of them on four was no faster: GDI+ drew them
// one after another), but the rows are copied in bands at once, which about
// halves the copy of a large capture. The bitmap's edges clip; a clip region
// would only add work.
ImageBytes flattenMarks(const ImageBytes& image, const std::vector<MarkRef>& marks) {
    std::optional<Bmp24View> view = readBmp24(image.bytes());
    if (!view || !gdiplusStarted()) return {};
    std::optional<ImageBytes> copy = ImageBytes::tryAllocate(image.size());
    if (!copy) return {};
    const std::size_t stride = view->stride;
    const std::size_t rowsOffset = static_cast<std::size_t>(view->bottomRow - image.data());
    const std::size_t rowsEnd = rowsOffset + stride * static_cast<std::size_t>(view->height);
    std::memcpy(copy->data(), image.data(), rowsOffset);
    std::memcpy(copy->data() + rowsEnd, image.data() + rowsEnd, image.size() - rowsEnd);
    std::uint8_t* bottomRow = copy->data() + rowsOffset;
    forEachRowBand(view->height, [&](RowBand band) {
        const std::size_t offset = stride * static_cast<std::size_t>(band.top);
        std::memcpy(bottomRow + offset, view->bottomRow + offset,
                    stride * static_cast<std::size_t>(band.bottom - band.top));
        return true;
    });
    std::uint8_t* topRow = bottomRow + stride * static_cast<std::size_t>(view->height - 1);
    Gdiplus::Bitmap bitmap(view->width, view->height, -static_cast<INT>(stride),
                           PixelFormat24bppRGB, topRow);
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return {};
    {
        Gdiplus::Graphics graphics(&bitmap);
        if (graphics.GetLastStatus() != Gdiplus::Ok) return {};
        drawMarks(graphics, marks, {0, 0, view->width, view->height});
        if (graphics.GetLastStatus() != Gdiplus::Ok) return {};
    }
    // Over everything, so that no original pixel survives inside a mosaic.
    paintMosaicMarks(copy->bytes(), pixelRowsOf(*view), marks);
    return std::move(*copy);
}
