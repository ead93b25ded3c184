// Operations on windows and controls that the handlers call.

#include <algorithm>

#include "platform/operations.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/top_level_window.h"

using namespace win32;

namespace {

// False when the bounds were already those. `resizedFlags` join the call when
// the size changes.
bool moveWindow(HWND hwnd, RECT current, int left, int top, int width, int height,
                UINT resizedFlags) {
    bool sameSize = current.right - current.left == width && current.bottom - current.top == height;
    if (current.left == left && current.top == top && sameSize) return false;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (sameSize ? 0 : resizedFlags);
    return ::SetWindowPos(hwnd, nullptr, left, top, width, height, flags);
}

}  // namespace

Size windowOuterSize(const WindowForm& form) {
    OpenWindow* window = findWindow(form);
    RECT bounds{};
    if (!window || !::GetWindowRect(window->hwnd(), &bounds)) return {};
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

Bounds windowBounds(const WindowForm& form) {
    OpenWindow* window = findWindow(form);
    RECT bounds{};
    if (!window || !::GetWindowRect(window->hwnd(), &bounds)) return {};
    return {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

void setWindowBackground(const WindowForm& form, Rgb color) {
    if (TopLevelWindow* window = topLevel(findWindow(form))) window->setBackground(color);
}

void setOpacityPercent(const WindowForm& form, int percent) {
    OpenWindow* window = findWindow(form);
    if (!window || !window->hwnd()) return;
    HWND hwnd = window->hwnd();
    LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    // Opaque, it is an ordinary window again, drawn and copied as any other.
    if (percent >= 100) {
        if (!(style & WS_EX_LAYERED)) return;
        ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style & ~WS_EX_LAYERED);
        ::RedrawWindow(hwnd, nullptr, nullptr,
                       RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
        return;
    }
    if (!(style & WS_EX_LAYERED)) ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style | WS_EX_LAYERED);
    auto alpha = static_cast<BYTE>((std::max(percent, 0) * 255 + 50) / 100);
    ::SetLayeredWindowAttributes(hwnd, 0, alpha, LWA_ALPHA);
}

void setAlwaysOnTop(WindowId id, bool onTop) {
    OpenWindow* window = findWindow(id);
    if (!window || !window->hwnd()) return;
    ::SetWindowPos(window->hwnd(), onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void setBounds(const WindowForm& form, int left, int top, int width, int height) {
    OpenWindow* window = findWindow(form);
    RECT current{};
    if (!window || !::GetWindowRect(window->hwnd(), &current)) return;
    // A window without a frame is laid out by its handlers, which size its
    // controls next: its old pixels would only be copied to be painted over,
    // and what shows of its background is erased once, when it paints.
    UINT resizedFlags =
        window->form().frame == FrameStyle::none ? SWP_NOCOPYBITS | SWP_DEFERERASE : 0;
    moveWindow(window->hwnd(), current, left, top, width, height, resizedFlags);
}

void setBounds(const ControlForm& form, int left, int top, int width, int height) {
    Control* control = findControl(form);
    if (!control || !control->hwnd()) return;
    HWND hwnd = control->hwnd();
    RECT current{};
    if (!::GetWindowRect(hwnd, &current)) return;
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(hwnd), reinterpret_cast<POINT*>(&current), 2);
    // Moved, a control is painted again in full, so its old pixels are not copied.
    if (moveWindow(hwnd, current, left, top, width, height, SWP_NOCOPYBITS))
        ::InvalidateRect(hwnd, nullptr, TRUE);
}

void popupMenu(const WindowForm& form, const MenuForm& menu, int x, int y) {
    if (TopLevelWindow* window = topLevel(findWindow(form))) window->popupMenu(menu, x, y);
}
