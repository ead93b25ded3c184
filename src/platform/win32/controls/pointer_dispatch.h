#pragma once

// A control's pointer messages handed to its form's handlers as events of its
// window, the same for every control that has them.

#include <windows.h>
#include <windowsx.h>

#include "platform/forms.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/foundation/open_windows.h"

namespace win32 {

// The form's handler for a button or move message of the mouse; null for any
// other message and for one the form leaves out.
PointerHandler pointerHandlerFor(const ControlForm& form, UINT message);

// A left press takes the pointer, so that a drag is followed outside the
// control, and the release gives it back. The system may take the pointer
// first (Alt+Tab, the Windows key, Ctrl+Alt+Del, a consent prompt, a menu:
// WM_CANCELMODE, then WM_CAPTURECHANGED); the drag then ends as a release at
// the last point the control saw would end it.
class LeftDrag {
  public:
    // Before the message's handler runs.
    void follow(HWND hwnd, UINT message, LPARAM lParam);
    // On WM_CANCELMODE, which gives the pointer back, and WM_CAPTURECHANGED:
    // whether a drag was cut short, when its release is to be delivered at
    // `lastPoint()` with `heldKeys()`.
    bool cutShort(HWND hwnd, UINT message, LPARAM lParam);
    LPARAM lastPoint() const { return last_; }
    static WPARAM heldKeys();

  private:
    bool held_ = false;
    LPARAM last_ = 0;
};

// The handlers' point is the message's, in signed client pixels: while the
// control holds the pointer it may lie outside.
struct ClientPoint {
    POINT operator()(POINT client) const { return client; }
};

// Runs `handler`, when there is one, as an event of `control`'s window, at the
// point of `lParam` as `where` gives it to the handler, with the modifiers of
// `wParam`.
template <typename Where = ClientPoint>
void deliverPointer(HWND control, PointerHandler handler, LPARAM lParam, WPARAM wParam,
                    Where where = {}) {
    if (!handler) return;
    const POINT at = where(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    deliverEvent(control, [&] { handler(at.x, at.y, pointerKeys(wParam)); });
}

// The pointer of a control whose left drag is followed outside it: a button
// or move message goes to the form's handler once the drag has followed it,
// and a drag the system cuts short ends as a release where it was last seen.
class DraggedPointer {
  public:
    template <typename Where = ClientPoint>
    void onButtonOrMove(HWND control, const ControlForm& form, UINT message, WPARAM wParam,
                        LPARAM lParam, Where where = {}) {
        drag_.follow(control, message, lParam);
        deliverPointer(control, pointerHandlerFor(form, message), lParam, wParam, where);
    }
    // On WM_CANCELMODE and WM_CAPTURECHANGED.
    template <typename Where = ClientPoint>
    void onCaptureChange(HWND control, const ControlForm& form, UINT message, LPARAM lParam,
                         Where where = {}) {
        if (drag_.cutShort(control, message, lParam))
            deliverPointer(control, form.onLeftRelease, drag_.lastPoint(), LeftDrag::heldKeys(),
                           where);
    }

  private:
    LeftDrag drag_;
};

}  // namespace win32
