/*
 * Maps mouse messages to the form's handlers through a table, and tracks a left drag by holding
 * the mouse capture from press to release. The drag's state is a held flag and the last point
 * seen, so that a drag ended by the system can still be given a release point.
 */
#include "platform/win32/controls/pointer_dispatch.h"

namespace win32 {

namespace {

struct PointerMessage {
    UINT message;
    PointerHandler ControlForm::*handler;
};

constexpr PointerMessage kPointerMessages[] = {
    {WM_MOUSEMOVE, &ControlForm::onPointerMove},  {WM_LBUTTONDOWN, &ControlForm::onLeftPress},
    {WM_LBUTTONUP, &ControlForm::onLeftRelease},  {WM_LBUTTONDBLCLK, &ControlForm::onDoubleClick},
    {WM_RBUTTONDOWN, &ControlForm::onRightPress}, {WM_MBUTTONDOWN, &ControlForm::onMiddlePress},
};

}  // namespace

PointerHandler pointerHandlerFor(const ControlForm& form, UINT message) {
    // Each message occurs once in the table, so the first match decides; a handler the form leaves
    // out comes back empty, just as for an unknown message.
    for (const PointerMessage& pointer : kPointerMessages)
        if (pointer.message == message) return form.*pointer.handler;
    return nullptr;
}

void LeftDrag::follow(HWND hwnd, UINT message, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
            held_ = true;
            last_ = lParam;
            ::SetCapture(hwnd);
            break;
        case WM_MOUSEMOVE:
            if (held_) last_ = lParam;
            break;
        case WM_LBUTTONUP:
            // Ended here, not by the capture's loss that the release causes.
            held_ = false;
            // Capture may already belong to another window, and releasing it then would take it
            // from that window.
            if (::GetCapture() == hwnd) ::ReleaseCapture();
            break;
    }
}

// Giving the pointer back sends WM_CAPTURECHANGED, which ends the drag.
bool LeftDrag::cutShort(HWND hwnd, UINT message, LPARAM lParam) {
    if (message == WM_CANCELMODE) {
        // ReleaseCapture sends WM_CAPTURECHANGED before it returns, and that nested call reports
        // the cut. Returning true here as well would deliver the release twice.
        if (::GetCapture() == hwnd) ::ReleaseCapture();
        return false;
    }
    // `lParam` names the window that gains the capture; when it is this one, the drag goes on.
    if (!held_ || reinterpret_cast<HWND>(lParam) == hwnd) return false;
    held_ = false;
    return true;
}

WPARAM LeftDrag::heldKeys() {
    WPARAM keys = 0;
    // A negative state means the key is down. The left button is left out, as in the keys of a
    // real release.
    if (::GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    if (::GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    return keys;
}

}  // namespace win32
