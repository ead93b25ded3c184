// Flattening the editor's marks into its picture.

#include <algorithm>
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

namespace {

Rect boundsOf(const std::vector<Rect>& area) {
    Rect box = area.front();
    for (const Rect& r : area)
        box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
    return box;
}

// The mosaics' blocks where they meet `area`, in document order, so that a
// later mosaic stays above an earlier one.
void paintMosaicsWithin(std::span<std::uint8_t> file, const PixelRows& capture,
                        const std::vector<MarkRef>& marks, const std::vector<Rect>& area) {
    for (const MarkRef& mark : marks) {
        const std::optional<Rect> mosaic = mosaicArea(*mark);
        if (!mosaic) continue;
        const Rect covered = *mosaic;
        if (std::none_of(area.begin(), area.end(),
                         [&](const Rect& r) { return !intersect(r, covered).empty(); }))
            continue;
        std::vector<MosaicBlock> within;
        for (const MosaicBlock& block : mosaicBlocksOf(*mark, capture)) {
            const Rect blockArea{block.area.left, block.area.top, block.area.right,
                                 block.area.bottom};
            for (const Rect& r : area) {
                const Rect part = intersect(blockArea, r);
                if (!part.empty())
                    within.push_back(
                        {{part.left, part.top, part.right, part.bottom}, block.colour});
            }
        }
        paintMosaic(file, within);
    }
}

}  // namespace

// Marks only added after the others: drawn over the flattening as a fresh one
// would draw them after the others, then the mosaics again where they reach.
// Anything else: the capture's own pixels back where the marks changed, then
// every mark that reaches there drawn again, clipped to it, as the view
// redraws a change.
bool reflattenMarks(ImageBytes& flattened, const ImageBytes& image,
                    const std::vector<MarkRef>& before, const std::vector<MarkRef>& after) {
    std::optional<Bmp24View> view = readBmp24(image.bytes());
    if (!view || flattened.size() != image.size() || !gdiplusStarted()) return false;
    const Rect picture{0, 0, view->width, view->height};
    const bool added =
        after.size() > before.size() && std::equal(before.begin(), before.end(), after.begin());
    std::vector<Rect> area;
    if (added) {
        for (std::size_t i = before.size(); i < after.size(); ++i)
            if (Rect inside = intersect(markBounds(*after[i]), picture); !inside.empty())
                area.push_back(inside);
    } else {
        for (const Rect& r : changedMarkArea(before, after))
            if (Rect inside = intersect(r, picture); !inside.empty()) area.push_back(inside);
    }
    if (area.empty()) return true;
    const std::size_t stride = view->stride;
    std::uint8_t* bottomRow = flattened.data() + (view->bottomRow - image.data());
    for (const Rect& r : added ? std::vector<Rect>{} : area) {
        for (int y = r.top; y < r.bottom; ++y) {
            const std::size_t at = stride * static_cast<std::size_t>(view->height - 1 - y) +
                                   3 * static_cast<std::size_t>(r.left);
            std::memcpy(bottomRow + at, view->bottomRow + at,
                        3 * static_cast<std::size_t>(r.right - r.left));
        }
    }
    std::uint8_t* topRow = bottomRow + stride * static_cast<std::size_t>(view->height - 1);
    Gdiplus::Bitmap bitmap(view->width, view->height, -static_cast<INT>(stride),
                           PixelFormat24bppRGB, topRow);
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return false;
    {
        Gdiplus::Graphics graphics(&bitmap);
        if (!added) {
            Gdiplus::Region clip(Gdiplus::Rect(0, 0, 0, 0));
            for (const Rect& r : area)
                clip.Union(Gdiplus::Rect(r.left, r.top, r.right - r.left, r.bottom - r.top));
            graphics.SetClip(&clip);
        }
        if (graphics.GetLastStatus() != Gdiplus::Ok) return false;
        drawMarks(graphics, after, boundsOf(area), added ? before.size() : 0);
        if (graphics.GetLastStatus() != Gdiplus::Ok) return false;
    }
    paintMosaicsWithin(flattened.bytes(), pixelRowsOf(*view), after, area);
    return true;
}
