// The mark view's operations that the editor's handlers call.

#include <algorithm>
#include <cmath>

#include "platform/operations.h"
#include "platform/win32/controls/mark_view.h"
#include "platform/win32/foundation/open_windows.h"

using namespace win32;

// The view reads these bytes in place, so the caller keeps `image` alive and unchanged for as long
// as the view shows it.
void setViewPicture(const ControlForm& view, const ImageBytes& image) {
    if (MarkView* control = findControlAs<MarkView>(view)) control->setPicture(image.bytes());
}

void setViewPictureFitted(const ControlForm& view, const ImageBytes& image) {
    if (MarkView* control = findControlAs<MarkView>(view)) control->setPicture(image.bytes(), true);
}

void showMarks(const ControlForm& view, const std::vector<MarkRef>& marks,
               const std::vector<MarkPoint>& handles, std::optional<Rect> selection) {
    if (MarkView* control = findControlAs<MarkView>(view))
        control->showMarks(marks, handles, selection);
}

void showCropArea(const ControlForm& view, std::optional<Rect> area) {
    if (MarkView* control = findControlAs<MarkView>(view)) control->showCropArea(area);
}

void zoomView(const ControlForm& view, ViewZoom how) {
    if (MarkView* control = findControlAs<MarkView>(view)) control->zoom(how);
}

// False both when no view is found for the form and when the view's buffer got no memory.
bool viewCanDraw(const ControlForm& view) {
    MarkView* control = findControlAs<MarkView>(view);
    return control && control->hasBuffer();
}

// Rounded, not cut off: a factor of 1.15 times 100 comes out just under 115 in floating point and
// would otherwise read 114. Without a view the answer is 100.
int viewZoomPercent(const ControlForm& view) {
    MarkView* control = findControlAs<MarkView>(view);
    return control ? static_cast<int>(std::lround(control->zoomFactor() * 100)) : 100;
}

namespace {

RECT workAreaNear(HWND window) {
    MONITORINFO info{sizeof(info)};
    HMONITOR monitor = ::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
    if (monitor && ::GetMonitorInfoW(monitor, &info)) return info.rcWork;
    // Filled with the primary screen's full size first, so that a failed query below still leaves
    // a usable rectangle.
    RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

SIZE sizeOf(const RECT& r) {
    return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

// The frame keeps what it takes now; the client gets the picture's size, at
// least the toolbar's width and below it the toolbar's rows at that width, as
// far as the work area allows.
void fitWindowToPicture(const WindowForm& form, const ControlForm& viewForm, WindowId anchorId) {
    OpenWindow* window = findWindow(form);
    MarkView* view = findControlAs<MarkView>(viewForm);
    if (!window || !view || !window->hwnd() || !view->hwnd()) return;
    OpenWindow* anchor = findWindow(anchorId);
    // The anchor's monitor decides where the window goes; without an anchor window it stays on the
    // monitor it is on now.
    RECT area = workAreaNear(anchor && anchor->hwnd() ? anchor->hwnd() : window->hwnd());
    RECT outer{}, client{};
    ::GetWindowRect(window->hwnd(), &outer);
    ::GetClientRect(window->hwnd(), &client);
    // A client rectangle starts at 0,0, so its right and bottom are its size, and what is left of
    // the outer size is borders and caption.
    SIZE frame{sizeOf(outer).cx - client.right, sizeOf(outer).cy - client.bottom};
    SIZE limit = sizeOf(area);
    SIZE picture = view->pictureSize();
    LONG clientWidth =
        std::min<LONG>(std::max<LONG>(picture.cx, window->topDockWidth()), limit.cx - frame.cx);
    // The width has to be settled first, since the toolbar's height is asked for at that width.
    // With a picture of 800x600, a toolbar 900 wide and 40 high, a frame of 16x39 and a work area
    // of 1920x1040, the client becomes 900x640.
    LONG clientHeight =
        std::min<LONG>(picture.cy + window->topDockHeight(clientWidth), limit.cy - frame.cy);
    int width = clientWidth + frame.cx;
    int height = clientHeight + frame.cy;
    // Centred in the work area, whose corner need not be 0,0. In the same example the window is
    // 916 wide, so it starts (1920 - 916) / 2 = 502 from the left edge.
    int left = area.left + (limit.cx - width) / 2;
    int top = area.top + (limit.cy - height) / 2;
    ::SetWindowPos(window->hwnd(), nullptr, left, top, width, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}
