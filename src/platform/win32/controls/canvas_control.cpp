#include "platform/win32/controls/canvas_control.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "platform/overlay_blend.h"
#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/controls/pointer_dispatch.h"
#include "platform/win32/display/dpi.h"
#include "platform/win32/foundation/fatal_error.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/private_messages.h"
#include "platform/win32/foundation/screen_flush.h"
#include "platform/win32/foundation/timestamps.h"

namespace win32 {

namespace {
constexpr wchar_t kClassName[] = L"HuyouxingCanvas";

// Each piece shown costs a fixed amount besides its pixels; pieces close
// together go as one.
constexpr long long kJoinSlackPixels = 64 * 64;

// A window system may push a window's drawing to the screen as one bounding
// box, when its thread next looks for messages. For a crosshair across a large
// screen that box is the whole screen, so then each piece is pushed on its own.
constexpr long long kLargeBoundingBoxPixels = 1 << 20;

// The cast comes before the multiplication, so that a large area is not computed in int and cannot
// overflow there.
long long pixelCount(const Rect& r) {
    return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

// Compares the pieces' bounding box with their summed area. On a 1920x1080 canvas, a line across
// it 1 pixel high and one down it 1 pixel wide change 3000 pixels, but their box has 2073600. That
// is above both 1048576 and 8 * 3000, so the result is true.
bool pushesFarMoreThanChanged(const std::vector<Rect>& pieces) {
    if (pieces.size() < 2) return false;
    Rect box = pieces.front();
    long long changed = 0;
    for (const Rect& r : pieces) {
        box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
        changed += pixelCount(r);
    }
    return pixelCount(box) > kLargeBoundingBoxPixels && pixelCount(box) > 8 * changed;
}

// With R2_NOTXORPEN a black pen inverts what is beneath, black to white and back, and a white pen
// leaves it alone. The result thus depends on the pixels already there, and drawing the same
// operation twice undoes it.
int drawModeRop(DrawMode mode) {
    return mode == DrawMode::notXorPen ? R2_NOTXORPEN : R2_COPYPEN;
}

RECT toRect(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Unions the rectangles one at a time into a region that starts empty. An empty list gives a valid
// empty region; a null handle means that GDI failed, and the caller must tell the two apart.
unique_hrgn makeRegion(const std::vector<Rect>& area) {
    unique_hrgn region(::CreateRectRgn(0, 0, 0, 0));
    if (!region) return {};
    for (const Rect& r : area) {
        unique_hrgn piece(::CreateRectRgn(r.left, r.top, r.right, r.bottom));
        if (!piece || ::CombineRgn(region.get(), region.get(), piece.get(), RGN_OR) == ERROR)
            return {};
    }
    return region;
}

}  // namespace

CanvasControl::CanvasControl(const ControlForm& form)
    : Control(form), brushStyle_(form.canvas.brushStyle) {}

void CanvasControl::create(HWND parent, int dpi) {
    registerClassOnce(kClassName, windowProc);
    const CanvasSettings& settings = form_.canvas;
    // The pen and brushes are made before the window, because the messages that size and paint it
    // use them. Width 0 gives a pen one pixel wide whatever the DPI.
    pen_.reset(::CreatePen(PS_SOLID, 0, colorRef(settings.penColor)));
    fill_.reset(::CreateSolidBrush(colorRef(settings.brushColor)));
    background_.reset(::CreateSolidBrush(colorRef(settings.background)));
    if (!pen_ || !fill_ || !background_) fatalLastError(L"CreatePen/CreateSolidBrush");
    Bounds b = scaleToDpi(form_.bounds, dpi);
    if (!::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, b.left,
                           b.top, b.width, b.height, parent, nullptr, ::GetModuleHandleW(nullptr),
                           static_cast<WindowBase*>(this)))
        fatalLastError(L"CreateWindowExW(canvas)");
}

void CanvasControl::record(const CanvasOp& op) {
    // A clear of the whole canvas makes everything before it invisible. On an 800x600 canvas,
    // clear(0, 0, 800, 600) qualifies, and clear(10, 0, 800, 600) does not, since it leaves the
    // first 10 columns.
    bool coversCanvas = op.kind == CanvasOpKind::clear && op.a <= 0 && op.b <= 0 &&
                        op.a + op.c >= size_.cx && op.b + op.d >= size_.cy;
    if (coversCanvas) {
        pending_.clear();
        // The clear itself need not be stored: each frame is drawn over a filled background. The
        // flag tells present() to drop the old frame rather than add to it.
        pendingStartsCleared_ = true;
    } else {
        pending_.push_back(op);
    }
    requestPresent();
}

void CanvasControl::clear(int left, int top, int width, int height) {
    // The brush style is stored with the operation, so that a later setBrushStyle does not change
    // shapes already recorded when the frame is replayed.
    record({CanvasOpKind::clear, left, top, width, height, brushStyle_});
}
void CanvasControl::drawEllipse(int left, int top, int right, int bottom) {
    record({CanvasOpKind::ellipse, left, top, right, bottom, brushStyle_});
}
void CanvasControl::drawLine(int x1, int y1, int x2, int y2) {
    record({CanvasOpKind::line, x1, y1, x2, y2, brushStyle_});
}
void CanvasControl::drawRectangle(int left, int top, int right, int bottom) {
    record({CanvasOpKind::rectangle, left, top, right, bottom, brushStyle_});
}

// Operations made outside a pointer event are shown once the loop comes back.
void CanvasControl::requestPresent() {
    // One message serves any number of operations recorded before it is handled. In a pointer
    // event none is needed, as onPointer presents when the handler returns. If posting fails the
    // flag stays false, and the next operation tries again.
    if (presentPosted_ || inPointerEvent_ || !hwnd()) return;
    presentPosted_ = ::PostMessageW(hwnd(), kMsgPresentCanvas, 0, 0) != 0;
}

void CanvasControl::present() {
    if (!pendingStartsCleared_ && pending_.empty() && damaged_.empty()) return;
    std::vector<CanvasOp> next;
    if (pendingStartsCleared_) {
        next = std::move(pending_);
    } else {
        // Without a full clear the new operations add to the old frame, so frame_ keeps growing
        // until a clear covers the canvas.
        next = frame_;
        next.insert(next.end(), pending_.begin(), pending_.end());
    }
    std::vector<Rect> area;
    if (mode_ == CanvasPresentMode::incremental) {
        // This needs the old frame, so it runs before frame_ is replaced. Damaged rectangles are
        // added because there the window shows background even where both frames agree.
        area = changedArea(frame_, next, bounds());
        area.insert(area.end(), damaged_.begin(), damaged_.end());
    } else {
        area.push_back(bounds());
    }
    frame_ = std::move(next);
    pending_.clear();
    pendingStartsCleared_ = false;
    damaged_.clear();

    // Without a buffer, as when its surface could not be made, the frame still reaches the window
    // by being drawn there directly.
    if (mode_ == CanvasPresentMode::direct || !bufferDc_)
        drawDirect(frame_);
    else
        redrawAreaAndShow(area);
}

void CanvasControl::fillBackground(HDC dc, const RECT& area) {
    ::FillRect(dc, &area, background_.get());
}

// The four numbers mean different things by kind: a clear holds left, top, width and height, a
// line its two end points, and the shapes two corners. The pen and draw mode must already be set
// in `dc`; only the brush is selected here, and for one shape at a time.
void CanvasControl::apply(HDC dc, const CanvasOp& op) {
    switch (op.kind) {
        case CanvasOpKind::clear: {
            RECT area{op.a, op.b, op.a + op.c, op.b + op.d};
            fillBackground(dc, area);
            return;
        }
        case CanvasOpKind::line:
            ::MoveToEx(dc, op.a, op.b, nullptr);
            ::LineTo(dc, op.c, op.d);
            return;
        case CanvasOpKind::ellipse:
        case CanvasOpKind::rectangle: {
            HGDIOBJ brush = op.brush == BrushStyle::solid ? static_cast<HGDIOBJ>(fill_.get())
                                                          : ::GetStockObject(NULL_BRUSH);
            unique_select_object selected(dc, brush);
            // The corners may come in either order, as when a shape is dragged up and to the left.
            Rect box = normalizedBox(op);
            if (op.kind == CanvasOpKind::ellipse)
                ::Ellipse(dc, box.left, box.top, box.right, box.bottom);
            else
                ::Rectangle(dc, box.left, box.top, box.right, box.bottom);
            return;
        }
    }
}

void CanvasControl::redrawAreaAndShow(const std::vector<Rect>& area) {
    if (area.empty()) return;
    unique_hrgn region = makeRegion(area);
    if (!region) return drawDirect(frame_);
    HDC dc = bufferDc_.get();
    ::SelectClipRgn(dc, region.get());
    // The frame is replayed from the background up, not just its new operations: with
    // R2_NOTXORPEN, drawing over the old pixels would invert them again. The clip keeps the rest
    // of the buffer as it was.
    fillBackground(dc, toRect(bounds()));
    for (const CanvasOp& op : frame_) apply(dc, op);
    ::SelectClipRgn(dc, nullptr);
    ::GdiFlush();

    unique_hdc_window window(hwnd());
    if (!window) return;
    // A joined piece may reach outside the clip used above; there it copies what the buffer
    // already held.
    std::vector<Rect> pieces = coalesce(area, kJoinSlackPixels);
    bool flushEachPiece = pushesFarMoreThanChanged(pieces);
    for (const Rect& r : pieces) {
        if (backdrop_)
            showOverBackdrop(window.get(), r, false);
        else
            ::BitBlt(window.get(), r.left, r.top, r.right - r.left, r.bottom - r.top, dc, r.left,
                     r.top, SRCCOPY);
        if (flushEachPiece) flushDrawingToScreen();
    }
}

void CanvasControl::setBackdrop(std::shared_ptr<const CanvasBackdrop> backdrop) {
    backdrop_ = std::move(backdrop);
    makeComposed();
    if (hwnd()) ::InvalidateRect(hwnd(), nullptr, FALSE);
}

void CanvasControl::makeComposed() {
    // The bitmap must leave the DC before it is deleted, so the selection goes first, then the
    // bitmap, then the DC. The surface depends on both the backdrop and the size, so a change of
    // either comes through here.
    composed_.selection.reset();
    composed_.bitmap.reset();
    composed_.dc.reset();
    composed_.pixels = nullptr;
    if (backdrop_ && size_.cx > 0 && size_.cy > 0) makeDibSurface(size_, composed_);
}

void CanvasControl::showOverBackdrop(HDC window, const Rect& area, bool backgroundOnly) {
    Rect r = intersect(area, bounds());
    if (r.empty() || !composed_.pixels || !pixels_) return;
    POINT origin{0, 0};
    ::MapWindowPoints(hwnd(), nullptr, &origin, 1);
    const CanvasBackdrop& under = *backdrop_;
    // Screen pixels beyond the backdrop show black.
    Rect onScreen =
        intersect({r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y},
                  {0, 0, under.size.cx, under.size.cy});
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint32_t* out = composed_.pixels + static_cast<std::size_t>(y) * size_.cx;
        std::fill(out + r.left, out + r.right, 0u);
        int screenY = y + origin.y;
        if (screenY < onScreen.top || screenY >= onScreen.bottom || onScreen.empty()) continue;
        int left = onScreen.left - origin.x;
        std::size_t count = static_cast<std::size_t>(onScreen.right - onScreen.left);
        std::size_t at = static_cast<std::size_t>(screenY) * under.size.cx + onScreen.left;
        if (backgroundOnly)
            blendRow(under.screen() + at, 0x000000, under.alpha, out + left, count);
        else
            composeOverScreen(pixels_ + static_cast<std::size_t>(y) * size_.cx + left,
                              under.screen() + at, under.alpha, out + left, count);
    }
    ::BitBlt(window, r.left, r.top, r.right - r.left, r.bottom - r.top, composed_.dc.get(), r.left,
             r.top, SRCCOPY);
}

// Draws in the window itself, so the background and each operation can be seen arriving in turn.
// The buffer DC's pen and draw mode do not carry over, so both are set here.
void CanvasControl::drawDirect(const std::vector<CanvasOp>& ops) {
    unique_hdc_window window(hwnd());
    if (!window) return;
    HDC dc = window.get();
    ::SetROP2(dc, drawModeRop(form_.canvas.drawMode));
    unique_select_object pen(dc, pen_.get());
    fillBackground(dc, toRect(bounds()));
    for (const CanvasOp& op : ops) apply(dc, op);
}

bool CanvasControl::makeBuffer(SIZE size) {
    bufferSelection_.reset();
    buffer_.reset();
    bufferDc_.reset();
    pixels_ = nullptr;
    // Set even when no buffer can be made, since bounds() and the drawing that does without a
    // buffer go by it.
    size_ = size;
    if (size.cx <= 0 || size.cy <= 0) return false;
    DibSurface surface;
    if (!makeDibSurface(size, surface)) return false;
    bufferDc_ = std::move(surface.dc);
    buffer_ = std::move(surface.bitmap);
    bufferSelection_ = std::move(surface.selection);
    pixels_ = surface.pixels;
    makeComposed();
    HDC dc = bufferDc_.get();
    ::SetROP2(dc, drawModeRop(form_.canvas.drawMode));
    ::SelectObject(dc, pen_.get());
    // A new DIB section is zero-filled, which is black; filling a screen-sized
    // buffer costs as much as a frame.
    if (colorRef(form_.canvas.background) != RGB(0, 0, 0)) fillBackground(dc, toRect(bounds()));
    return true;
}

// Uses a surface of its own, so neither the buffer nor the window changes. `out` is left empty if
// that surface cannot be made.
void CanvasControl::renderFromScratch(const std::vector<CanvasOp>& ops,
                                      std::vector<std::uint32_t>& out) {
    out.clear();
    DibSurface surface;
    if (!makeDibSurface(size_, surface)) return;
    HDC dc = surface.dc.get();
    ::SetROP2(dc, drawModeRop(form_.canvas.drawMode));
    unique_select_object pen(dc, pen_.get());
    fillBackground(dc, toRect(bounds()));
    for (const CanvasOp& op : ops) apply(dc, op);
    ::GdiFlush();
    out.assign(surface.pixels, surface.pixels + static_cast<std::size_t>(size_.cx) * size_.cy);
}

void CanvasControl::onResized() {
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    SIZE size{client.right, client.bottom};
    // Keeping the buffer when the size is the same also keeps the frame; a new buffer starts as
    // bare background, so frame_ must be emptied with it.
    if (size.cx == size_.cx && size.cy == size_.cy) return;
    makeBuffer(size);
    frame_.clear();
    // Follows makeBuffer, which sets the size bounds() returns. The next present then shows the
    // whole canvas, even if nothing was recorded.
    damaged_.assign(1, bounds());
}

void CanvasControl::onPaint() {
    unique_paint paint(hwnd());
    const RECT& area = paint.area();
    // Nothing drawn is remembered: the repainted area shows the background
    // until the next frame, which redraws it.
    if (backdrop_)
        showOverBackdrop(paint.dc(), {area.left, area.top, area.right, area.bottom}, true);
    else
        fillBackground(paint.dc(), area);
    damaged_.push_back({area.left, area.top, area.right, area.bottom});
}

void CanvasControl::onPointer(PointerHandler handler, LPARAM lParam, WPARAM wParam) {
    inPointerEvent_ = true;
    deliverPointer(hwnd(), handler, lParam, wParam);
    inPointerEvent_ = false;
    if (hwnd()) present();
}

LRESULT CanvasControl::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
        case WM_SIZE:
            onResized();
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            timestamp("canvas-paint-start");
            onPaint();
            timestamp("canvas-paint-end");
            timestampOnScreen("canvas-painted");
            return 0;
        case WM_MOUSEMOVE:
            onPointer(form_.onPointerMove, lParam, wParam);
            break;
        case WM_LBUTTONDOWN:
            onPointer(form_.onLeftPress, lParam, wParam);
            break;
        case WM_LBUTTONUP:
            timestamp("release");
            onPointer(form_.onLeftRelease, lParam, wParam);
            break;
        case WM_RBUTTONDOWN:
            onPointer(form_.onRightPress, lParam, wParam);
            break;
        case kMsgPresentCanvas:
            presentPosted_ = false;
            present();
            return 0;
        case WM_NCDESTROY:
            // Give the DC back its stock objects before ours are deleted.
            if (bufferDc_) {
                ::SelectObject(bufferDc_.get(), ::GetStockObject(BLACK_PEN));
                ::SelectObject(bufferDc_.get(), ::GetStockObject(NULL_BRUSH));
            }
            break;
    }
    return defaultProc(message, wParam, lParam);
}

}  // namespace win32
