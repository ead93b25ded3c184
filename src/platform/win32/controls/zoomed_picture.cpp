/*
 * Decodes a 24-bit BMP into one 32-bit DIB section and paints it stretched over the control's
 * client area. setPicture replaces the bitmap and asks for a repaint; WM_PAINT then runs onPaint
 * and paintPicture, which chooses a plain copy, a block stretch or a smoothed stretch by comparing
 * the client's size with the picture's. pixels_ points into memory that picture_ owns, so the two
 * change together with pictureSize_. Button and move messages go to pointer_, wheel turns to the
 * form's callback.
 */
#include "platform/win32/controls/zoomed_picture.h"

#include <windowsx.h>

#include "image/bmp_reader.h"
#include "image/pixels32.h"
#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/drawing/stretch_in_blocks.h"
#include "platform/win32/foundation/fatal_error.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/timestamps.h"

namespace win32 {

namespace {
constexpr wchar_t kClassName[] = L"HuyouxingZoomedPicture";
}  // namespace

// Laid out by its handlers in screen pixels, so the form's bounds are used as
// they are, at any DPI.
void ZoomedPicture::create(HWND parent, int /*dpi*/) {
    // Without CS_DBLCLKS the second press of a double click would arrive as another
    // WM_LBUTTONDOWN, and handleMessage would never see WM_LBUTTONDBLCLK.
    registerClassOnce(kClassName, windowProc, CS_DBLCLKS);
    const Bounds& b = form_.bounds;
    // The pointer travels as void*. With two base classes the WindowBase part can lie at another
    // address than the object, so the cast fixes which one is passed.
    if (!::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, b.left,
                           b.top, b.width, b.height, parent, nullptr, ::GetModuleHandleW(nullptr),
                           static_cast<WindowBase*>(this)))
        fatalLastError(L"CreateWindowExW(zoomed picture)");
}

// In the window surface's own layout, so that a paint at 100 % copies words and
// a zoomed one does not convert each pixel again.
bool ZoomedPicture::setPicture(std::span<const std::uint8_t> file) {
    timestamp("zoomed-picture-set");
    // The old picture goes before the new file is read, so each early return below leaves the
    // control empty, and two bitmaps never take memory at once.
    picture_.reset();
    pixels_ = nullptr;
    pictureSize_ = {};
    if (hwnd()) ::InvalidateRect(hwnd(), nullptr, FALSE);
    std::optional<Bmp24View> view = readBmp24(file);
    if (!view) return true;
    BITMAPINFO info = bitmapInfo32({view->width, view->height});
    void* bits = nullptr;
    unique_hbitmap bitmap = createDibSection(info, bits);
    if (!bitmap) return false;
    pixels_ = static_cast<std::uint32_t*>(bits);
    toPixels32(*view, {pixels_, static_cast<std::size_t>(view->width) * view->height});
    // Moving the handle does not move the section's memory, so pixels_ stays valid for as long as
    // picture_ holds the bitmap.
    picture_ = std::move(bitmap);
    pictureSize_ = {view->width, view->height};
    return true;
}

ImageBytes ZoomedPicture::picture() const {
    if (!picture_) return {};
    ::GdiFlush();  // the bits are read straight
    return bmp24FromPixels32(
        pictureSize_.cx, pictureSize_.cy,
        {pixels_, static_cast<std::size_t>(pictureSize_.cx) * pictureSize_.cy});
}

void ZoomedPicture::onPaint() {
    unique_paint paint(hwnd());
    if (!paintPicture(paint.dc(), paint.area()))
        ::FillRect(paint.dc(), &paint.area(), static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
}

bool ZoomedPicture::paintPicture(HDC dc, const RECT& area) {
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    const int width = client.right, height = client.bottom;
    const SIZE picture = pictureSize_;
    return drawFromBitmap(dc, picture_.get(), [&](HDC source) -> bool {
        if (width == picture.cx && height == picture.cy)
            return ::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top,
                            source, area.left, area.top, SRCCOPY);
        // Both sides must be at least the picture's: 200 x 100 shown at 400 x 100 comes here, but
        // at 400 x 90 it is smoothed.
        if (width >= picture.cx && height >= picture.cy)
            return stretchInBlocks(dc, area, {width, height}, source, picture);
        // Smoothing reaches past any block, so a reduced picture is stretched whole.
        ::SetStretchBltMode(dc, HALFTONE);
        ::SetBrushOrgEx(dc, 0, 0, nullptr);  // HALFTONE asks for it
        return ::StretchBlt(dc, 0, 0, width, height, source, 0, 0, picture.cx, picture.cy, SRCCOPY);
    });
}

void ZoomedPicture::onWheel(WPARAM wParam, LPARAM lParam) {
    // Fine wheels send less than a notch (WHEEL_DELTA, 120) at a time, so the rest is carried
    // over: turns of 50, 50 and 50 give 0, 0 and 1 step and leave 30. Division rounds towards
    // zero, so turning back works alike, with a negative rest.
    wheelRemainder_ += GET_WHEEL_DELTA_WPARAM(wParam);
    int steps = wheelRemainder_ / WHEEL_DELTA;
    wheelRemainder_ -= steps * WHEEL_DELTA;
    if (steps == 0) return;
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // a screen point
    ::ScreenToClient(hwnd(), &point);
    if (!form_.onWheel) return;
    deliverEvent(hwnd(), [&] {
        form_.onWheel(point.x, point.y, pointerKeys(GET_KEYSTATE_WPARAM(wParam)), steps);
    });
}

LRESULT ZoomedPicture::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers every pixel
        case WM_PAINT:
            onPaint();
            timestampOnScreen("zoomed-picture-shown");
            return 0;
        case WM_LBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
            pointer_.onButtonOrMove(hwnd(), form_, message, wParam, lParam);
            return 0;
        // These leave by break, not return, so that defaultProc handles them as well.
        case WM_CANCELMODE:
        case WM_CAPTURECHANGED:
            pointer_.onCaptureChange(hwnd(), form_, message, lParam);
            break;
        case WM_MOUSEWHEEL:
            onWheel(wParam, lParam);
            return 0;
    }
    return defaultProc(message, wParam, lParam);
}

}  // namespace win32
