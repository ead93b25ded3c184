#pragma once

#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "image/bmp_reader.h"
#include "image/mosaic.h"
#include "marks/marks.h"
#include "platform/operations.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/controls/pointer_dispatch.h"
#include "platform/win32/drawing/crop_size_label.h"
#include "platform/win32/foundation/window_base.h"

namespace win32 {

// Shows a picture at a zoom, scrolled, with marks drawn over it. The whole
// view is kept in a buffer; a change of marks redraws and shows only the
// pixels it can touch. Pointer events are passed on in image pixels.
class MarkView final : public Control, public WindowBase<MarkView> {
  public:
    static constexpr ControlKind kKind = ControlKind::markView;

    using Control::Control;
    void create(HWND parent, int dpi) override;
    void applyDpi(int dpi) override;
    HWND hwnd() const override { return WindowBase::hwnd(); }

    // Shows the picture in `file` without a copy: the bytes stay as they are
    // while the view shows them. At 100 %, or at the zoom that fits it when
    // larger.
    void setPicture(std::span<const std::uint8_t> file, bool fitIfLarger = false);
    void showMarks(const std::vector<MarkRef>& marks, const std::vector<MarkPoint>& handles,
                   std::optional<Rect> selection);
    void showCropArea(std::optional<Rect> area);
    void zoom(ViewZoom how);
    double zoomFactor() const { return zoom_; }
    SIZE pictureSize() const { return pictureSize_; }
    // Where the corner of image pixel `image` lies on the view's client area.
    // False when the buffer it draws in could not get its memory.
    bool hasBuffer() const { return static_cast<bool>(buffer_.dc); }
    POINT clientPointOf(MarkPoint image) const;
    POINT clientPointOf(MarkPoint image, POINT origin) const;

  private:
    friend class WindowBase<MarkView>;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void onPaint();
    void onPrintClient(HDC dc);
    void redrawIfStale();
    POINT handlerPoint(POINT client) const;
    void onWheel(WPARAM wParam, LPARAM lParam, bool horizontal);
    void onScroll(int bar, WPARAM wParam);
    void onSize();

    void layOut();
    // The zoom a picture opens at, shown from its top when it is tall.
    void openAtItsZoom(POINT centre);
    void setZoomAround(double zoom, POINT client);
    double fitZoom() const;
    void scrollTo(POINT position);
    void viewChanged();
    POINT origin() const;
    SIZE zoomedSize() const;
    SIZE clientSize() const;
    SIZE clientWithNeededBars() const;
    RECT pictureOnClient() const;
    RECT toClient(const Rect& image) const;
    Rect toImage(const RECT& client) const;
    MarkPoint imagePoint(POINT client) const;
    std::vector<RECT> handleRects(const std::vector<MarkPoint>& handles,
                                  std::optional<Rect> selection) const;

    // Draws `area` into the buffer, and on screen when `show` is set.
    void redraw(const std::vector<RECT>& area, bool show);
    void redrawAll();
    void drawPicture(HDC dc, const RECT& box);
    void drawHandles(HDC dc);
    RECT cropOnClient() const;
    RECT cropLabelOnClient();
    void dimOutsideCrop(HDC dc, const std::vector<RECT>& area);
    void keepMosaicBlocks(const std::vector<MarkRef>& marks);
    std::optional<PixelRows> pictureRows() const;
    void paintMosaics(const std::vector<RECT>& area);
    unique_hrgn regionBelowMosaics(HRGN region) const;

    std::optional<Bmp24View> picture_;
    SIZE pictureSize_{};
    DibSurface buffer_;
    DraggedPointer pointer_;
    double zoom_ = 1.0;
    POINT scroll_{};  // zoomed-picture pixel at the client's top-left when it is larger
    int dpi_ = 96;
    bool layingOut_ = false;
    bool shownOnScreen_ = false;
    bool stale_ = true;  // the buffer waits for a whole redraw
    SIZE shownSize_{};   // the last client size that showed anything
    std::vector<MarkRef> marks_;
    std::vector<MarkPoint> handles_;
    std::optional<Rect> selection_;
    std::optional<Rect> crop_;
    CropSizeLabel cropLabel_;
    // Each shown mosaic's blocks, from the picture's own pixels.
    std::unordered_map<const Mark*, std::pair<MarkRef, std::vector<MosaicBlock>>> mosaics_;
};

}  // namespace win32
