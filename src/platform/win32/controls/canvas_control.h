#pragma once

#include <memory>
#include <vector>

#include "platform/canvas_frame.h"
#include "platform/win32/controls/canvas_backdrop.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/foundation/window_base.h"

namespace win32 {

// How a canvas puts a frame on screen. Only `incremental` is used by the
// program; the others exist to check it and to measure it.
enum class CanvasPresentMode {
    incremental,  // redraw and show only what can differ from the last frame
    fullRedraw,   // redraw the whole buffer and show all of it
    direct,       // draw every operation straight onto the window
};

// A drawing surface with an off-screen buffer. Operations are recorded; after
// each pointer event the frame is drawn into the buffer where it can differ
// from the previous one and only that area is shown, in one step.
class CanvasControl final : public Control, public WindowBase<CanvasControl> {
  public:
    static constexpr ControlKind kKind = ControlKind::canvas;

    explicit CanvasControl(const ControlForm& form);
    void create(HWND parent, int dpi) override;
    HWND hwnd() const override { return WindowBase::hwnd(); }

    void setBrushStyle(BrushStyle style) { brushStyle_ = style; }
    void clear(int left, int top, int width, int height);
    void drawEllipse(int left, int top, int right, int bottom);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawRectangle(int left, int top, int right, int bottom);

    // Puts what was drawn since the last call on screen.
    void present();

    // From now on the canvas's black and white are shown blended over the
    // backdrop, as its window would look translucent over that screen.
    void setBackdrop(std::shared_ptr<const CanvasBackdrop> backdrop);

    void setPresentMode(CanvasPresentMode mode) { mode_ = mode; }
    // The buffer's pixels (32 bits, top row first), for checks.
    const std::uint32_t* bufferPixels() const { return pixels_; }
    SIZE bufferSize() const { return size_; }
    const std::vector<CanvasOp>& currentFrame() const { return frame_; }
    // Draws `ops` over a cleared buffer of this canvas's size into `out`.
    void renderFromScratch(const std::vector<CanvasOp>& ops, std::vector<std::uint32_t>& out);

  private:
    friend class WindowBase<CanvasControl>;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void onPointer(PointerHandler handler, LPARAM lParam, WPARAM wParam);
    void onPaint();
    void onResized();

    void record(const CanvasOp& op);
    void apply(HDC dc, const CanvasOp& op);
    void fillBackground(HDC dc, const RECT& area);
    bool makeBuffer(SIZE size);
    void requestPresent();
    Rect bounds() const { return {0, 0, size_.cx, size_.cy}; }
    void redrawAreaAndShow(const std::vector<Rect>& area);
    void drawDirect(const std::vector<CanvasOp>& ops);
    // Shows `r` of the buffer blended over the backdrop, or, for a canvas that
    // shows only its background there, the backdrop beneath black.
    void showOverBackdrop(HDC window, const Rect& r, bool backgroundOnly);
    void makeComposed();

    BrushStyle brushStyle_;
    CanvasPresentMode mode_ = CanvasPresentMode::incremental;

    SIZE size_{};
    unique_hdc_mem bufferDc_;
    unique_hbitmap buffer_;
    unique_select_object bufferSelection_;
    std::uint32_t* pixels_ = nullptr;
    unique_hpen pen_;
    unique_hbrush fill_;
    unique_hbrush background_;
    std::shared_ptr<const CanvasBackdrop> backdrop_;
    DibSurface composed_;  // the blend shown, while there is a backdrop

    std::vector<CanvasOp> frame_;    // drawn in the buffer over the background
    std::vector<CanvasOp> pending_;  // recorded since the last present
    bool pendingStartsCleared_ = false;
    std::vector<Rect> damaged_;  // shown as background by a repaint
    bool presentPosted_ = false;
    bool inPointerEvent_ = false;
};

}  // namespace win32
